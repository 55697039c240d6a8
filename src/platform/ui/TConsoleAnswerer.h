#pragma once

// The fallback answerer of hosts without widgets: writes each message to the error stream
// and gives DefaultAnswer(). Only when standard input is a terminal does it ask the operator
// to type the answer (a button's name or its accelerator letter; an empty line or end of
// input takes the default), so a service or a pipeline never blocks on it.

#include "platform/core/Export.h"
#include "platform/ui/TDialogAnswerer.h"

#include <iosfwd>
#include <mutex>

QMPRINT_PUBLIC_BEGIN

class TConsoleAnswerer : public TDialogAnswerer {
public:
    // Writes to std::cerr; reads std::cin only when standard input is a terminal.
    TConsoleAnswerer();
    // Writes to out; reads in when it is not null (never otherwise).
    TConsoleAnswerer(std::istream* in, std::ostream& out);

    TDialogAnswer Answer(const TDialogRequest& request) override;

private:
    TDialogAnswer AskMessage(const TDialogRequest& request);
    TDialogAnswer AskInput(const TDialogRequest& request);

    std::mutex FMutex;
    std::istream* FIn;
    std::ostream* FOut;
};

QMPRINT_PUBLIC_END
