#pragma once

// What the fuzz targets share: a Qt application on the offscreen platform (made once, before
// the first input), and a check that stops the run with a message when an invariant fails,
// so that libFuzzer keeps the input as a finding.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// The application every target runs under: a widgets one, since forms are windows and drawing texts needs fonts.
inline void StartApplication()
{
    static int argc = 1;
    static char name[] = "qmprint-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QMPRINT_SPREADSHEET_OPEN", "0");
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

[[noreturn]] inline void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz invariant failed: %s\n", what.c_str());
    std::abort();
}

inline void Check(bool condition, const std::string& what)
{
    if (!condition)
        Fail(what);
}

}  // namespace fuzz
