#pragma once

// The bytes of Fast-mode pages as the spooler asks for them: the page start, each line
// and the page end, one call at a time so that the worker can look at the port, pause and
// cancel between lines. The Fast layer makes them (TFastPageStream); the spooler only sends
// what it is given.

#include "engine/TFastFormat.h"
#include "engine/TPage.h"

#include <memory>
#include <string>

class TFastPageWriter {
public:
    virtual ~TFastPageWriter() = default;

    // The lines `page` sends: 1 to this number.
    virtual int LineCount(const TPage& page) const = 0;
    // Appends the start of `page` to `out` and makes it the page the next calls send.
    virtual void PageStart(const TPage& page, std::string& out) = 0;
    // Appends line `line` (1-based) of the page begun last, with its line end.
    virtual void Line(int line, std::string& out) = 0;
    // Appends what ends the page begun last.
    virtual void PageEnd(std::string& out) = 0;
};

// Made by the Fast layer. Raises EConvertError when a control sequence of `format` is not
// well formed.
std::unique_ptr<TFastPageWriter> CreateFastPageWriter(const TFastFormat& format);
