#pragma once

class TQmPrinter;

// Writes the sample document the demo shows: a two-page invoice with a box, rules, bold,
// compressed and double-wide text, and several items on one line.
void WriteDemoInvoice(TQmPrinter& printer);
