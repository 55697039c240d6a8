/*
 * Saves a component as a form file and loads it again, leaving the text itself to
 * WriteComponentToText and ReadComponentFromText. Failures of the file system and of the syntax
 * both reach the caller as exceptions that name the file.
 */
#include "platform/components/FormFile.h"

#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/core/Exceptions.h"

#include <QFile>
#include <QSaveFile>

void SaveComponentToFile(const std::string& path, const TComponent& root)
{
    // The text is complete before the file is opened, so an exception raised while making it
    // touches nothing on disk.
    const std::string text = WriteComponentToText(root);
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw EWriteError("Cannot create form file " + path + ": " + file.errorString().toStdString());
    // A short write skips commit(), and QSaveFile then drops its temporary file when destroyed.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !file.commit())
        throw EWriteError("Cannot write form file " + path + ": " + file.errorString().toStdString());
}

TComponent* LoadComponentFromFile(const std::string& path, TComponent* root, const TMethodTable* methods)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError("Cannot open form file " + path + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got and reports no failure itself, so a partly read file shows
    // only here.
    if (file.error() != QFileDevice::NoError)
        throw EReadError("Cannot read form file " + path + ": " + file.errorString().toStdString());
    try {
        return ReadComponentFromText(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), root, methods);
    } catch (const EReadError& e) {
        throw EReadError(path + ": " + e.what());
    }
}
