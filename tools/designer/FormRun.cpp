/*
 * Runs a form as it stands by writing its text to a file in a scratch folder and giving that file
 * to RunCommand while the standard streams are caught in strings. RunFormCopy leads: TextForRun
 * makes the text, the command runs on it, and exit code and output come back in a TRunOutcome. A
 * failure outside the command takes the same shape, with the prefix that Problem strips. The
 * capture swaps the buffers of std::cout and std::cerr for the whole process, so runs must not
 * overlap.
 */
#include "FormRun.h"

#include "../qmprint/Commands.h"

#include "platform/components/TComponent.h"
#include "platform/components/TForm.h"
#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/data/TDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <sstream>

namespace {

// Sends the standard streams into strings while it lives.
class TCapturedStreams {
public:
    // The string streams must stay declared ahead of FOut and FErr: members are built in that
    // order, and their buffers are already used here.
    TCapturedStreams() : FOut(std::cout.rdbuf(FOutText.rdbuf())), FErr(std::cerr.rdbuf(FErrText.rdbuf())) {}
    ~TCapturedStreams()
    {
        std::cout.rdbuf(FOut);
        std::cerr.rdbuf(FErr);
    }
    TCapturedStreams(const TCapturedStreams&) = delete;
    TCapturedStreams& operator=(const TCapturedStreams&) = delete;
    std::string Out() const { return FOutText.str(); }
    std::string Err() const { return FErrText.str(); }

private:
    std::ostringstream FOutText, FErrText;
    std::streambuf* FOut;
    std::streambuf* FErr;
};

// The form's text with every relative SQLite database name made absolute against `folder`.
std::string TextForRun(const TComponent& form, const QDir& folder)
{
    // The names are changed in a copy read back from the text, so the designer's form keeps its
    // relative ones.
    const std::string text = WriteComponentToText(form);
    TForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    bool changed = false;
    for (TComponent* c : copy.ComponentList())
        if (auto* database = dynamic_cast<TDatabase*>(c)) {
            const std::string name = database->DatabaseName();
            // With the folder /forms, "data/shop.db" becomes "/forms/data/shop.db"; ":memory:"
            // names no file and stays.
            if (database->DriverName() == "QSQLITE" && !name.empty() && name != ":memory:"
                && QFileInfo(QString::fromStdString(name)).isRelative()) {
                database->SetDatabaseName(folder.absoluteFilePath(QString::fromStdString(name)).toStdString());
                changed = true;
            }
        }
    return changed ? WriteComponentToText(copy) : text;
}

}  // namespace

std::string TRunOutcome::Problem() const
{
    // "qmprint run: no such table\n" gives "no such table"; line breaks inside the text stay.
    std::string text = Err;
    const std::string prefix = "qmprint run: ";
    if (text.rfind(prefix, 0) == 0)
        text.erase(0, prefix.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

TRunOutcome RunFormCopy(
    const TComponent& form, const std::string& formFolder, const std::vector<std::string>& arguments)
{
    TRunOutcome outcome;
    try {
        const QDir folder(formFolder.empty() ? QDir::currentPath() : QString::fromStdString(formFolder));
        const std::string text = TextForRun(form, folder);
        // Removes the folder when it goes out of scope, so it must outlive the command's run.
        QTemporaryDir scratch;
        if (!scratch.isValid()) {
            outcome.Err = "qmprint run: cannot make a scratch folder for the form\n";
            return outcome;
        }
        const QString path = scratch.filePath(
            QString::fromStdString(form.Name().empty() ? "Form" : form.Name()) + ".qmf");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
            outcome.Err = "qmprint run: cannot write the form into " + scratch.path().toStdString() + "\n";
            return outcome;
        }
        // Flushes the buffered bytes before the command opens the file.
        file.close();
        Arguments args{path.toStdString()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        TCapturedStreams streams;
        // Caught while the streams are still captured, so the message lands in Err behind whatever
        // the command wrote there.
        try {
            outcome.Exit = RunCommand.Run(args);
        } catch (const std::exception& e) {
            std::cerr << "qmprint run: " << e.what() << "\n";
            outcome.Exit = 1;
        }
        outcome.Out = streams.Out();
        outcome.Err = streams.Err();
    } catch (const std::exception& e) {
        outcome.Exit = 1;
        outcome.Err = std::string("qmprint run: ") + e.what() + "\n";
    }
    return outcome;
}
