#pragma once

// The windows the page engine opens, declared here and provided by the preview layer, so
// that the engine itself names no widget and includes nothing above it.

#include <memory>

class TQmPrinter;

// The wait window shown while a preview page is drawn; closed when destroyed. Its Cancel
// calls the printer's BtnCancelarClick.
class TRenderWait {
public:
    virtual ~TRenderWait() = default;
};
std::unique_ptr<TRenderWait> ShowRenderWait(TQmPrinter& printer);

// The print preview of `printer`'s document, run modally until it is closed.
void RunPrintPreview(TQmPrinter& printer);
// The grid preview of `printer`, filled by its BuildGridProc, run modally until it is closed.
void RunGridPreview(TQmPrinter& printer);
