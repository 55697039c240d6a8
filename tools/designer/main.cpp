// qmprint-designer: builds and edits the form files of QmPrint reports.
//
//   qmprint-designer [FORM]
//   qmprint-designer --screenshot FILE FORM    the designer with FORM open, as a PNG

#include "DesignerSetup.h"
#include "DesignerWindow.h"

#include "../qmprint/QtNotices.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A misused command line ends here: the text goes to the error stream and the 2 is the exit code,
// so main can return it directly. --help prints to the standard output instead and ends with 0.
int Usage()
{
    std::cerr << "usage: qmprint-designer [FORM]\n"
                 "       qmprint-designer --screenshot FILE FORM\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string screenshot, form;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << "usage: qmprint-designer [FORM]\n"
                         "       qmprint-designer --screenshot FILE FORM\n\n"
                         "Builds and edits the form files of QmPrint reports. With --screenshot, writes a picture\n"
                         "of the designer with FORM open and its first report in the live preview, and exits.\n";
            return 0;
        }
        if (args[i] == "--version" || args[i] == "-V") {
            std::cout << "qmprint-designer " << QMPRINT_VERSION << "\n";
            return 0;
        }
        if (args[i] == "--screenshot") {
            if (i + 1 >= args.size())
                return Usage();
            // Stepping over the value keeps the next turn from taking it for the form. It is used
            // as it stands: in "--screenshot --help a.form" the picture's name is "--help".
            screenshot = args[++i];
        } else if (args[i].rfind("--", 0) == 0 || !form.empty()) {
            return Usage();
        } else {
            form = args[i];
        }
    }
    // Checked only after the loop, since FORM may stand before or after --screenshot FILE.
    if (!screenshot.empty() && form.empty())
        return Usage();
    // A picture needs no desktop: without one the offscreen platform draws it. The window
    // itself does, and without one there is nobody to use it.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        if (screenshot.empty()) {
            std::cerr << "qmprint-designer: there is no display to show the designer on; --screenshot FILE FORM "
                         "writes a picture of it\n";
            return 1;
        }
        // QApplication picks its platform in its constructor, so the variable must be set before
        // app exists. A QT_QPA_PLATFORM that is already set never gets here and keeps its value.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QuietQtNotices();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qmprint-designer"));
    QApplication::setApplicationDisplayName(QStringLiteral("QmPrint designer"));
    InstallDesignerPackages();
    TDesignerWindow window;
    // OpenForm runs for any named form, but its failure ends the program only when a picture was
    // asked for; otherwise the designer still comes up.
    if (!form.empty() && !window.OpenForm(form) && !screenshot.empty())
        return 1;
    // The picture is taken without showing the window or entering the event loop.
    if (!screenshot.empty()) {
        if (!window.SaveScreenshot(screenshot)) {
            std::cerr << "qmprint-designer: cannot write the picture '" << screenshot << "'\n";
            return 1;
        }
        std::cout << "Saved the designer with " << form << " as " << screenshot << "\n";
        return 0;
    }
    window.show();
    return app.exec();
}
