// The text form-file reader over every class the library registers (the reports with their
// columns and groups among them): any text either reads or raises EReadError, and what it
// reads writes out to a text that reads back to the same text.
//
// Classes reach the target by linking: a class whose unit registers it is read here with
// its binary values ({...}) as well. A form of each new class belongs in corpus/form_reader
// (the columnar report's, with its Columns and Groups values, once that class is written),
// so that the run starts from the values the class itself writes.

#include "FuzzSupport.h"

#include "platform/components/TComponent.h"
#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/core/Exceptions.h"

#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<TComponent> read;
    try {
        read.reset(ReadComponentFromText(text));
    } catch (const EReadError&) {
        return 0;
    }
    fuzz::Check(read != nullptr, "a form that reads gives a component");
    std::string written;
    try {
        written = WriteComponentToText(*read);
    } catch (const EWriteError&) {
        // A value the reader takes that no form may hold (a string that is not UTF-8).
        return 0;
    }
    std::unique_ptr<TComponent> again;
    try {
        again.reset(ReadComponentFromText(written));
    } catch (const EReadError& e) {
        fuzz::Fail(std::string("a written form does not read back: ") + e.what() + "\n" + written);
    }
    const std::string rewritten = WriteComponentToText(*again);
    fuzz::Check(rewritten == written, "a form read back writes differently:\n" + written + "\n---\n" + rewritten);
    return 0;
}
