/*
 * Opens the print preview under program control and saves two pictures of it.
 * SavePreviewScreenshots installs a modal hook that sizes the dialog, clicks its buttons by object
 * name and grabs the result, then puts the former hook back.
 */
#include "PreviewScreenshot.h"

#include "engine/QmPrint.h"
#include "preview/QmPrintV.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>

#include <memory>

namespace {

// Large enough for the strip and a readable page; a desktop would show it maximised.
constexpr int ShotWidth = 1100;
constexpr int ShotHeight = 860;

// Applies pending layout and event work first, so that a grab shows the current size and button
// state.
void Settle(QDialog* dialog)
{
    if (dialog->layout())
        dialog->layout()->activate();
    QApplication::processEvents();
}

bool Grab(QDialog* dialog, const QString& path)
{
    Settle(dialog);
    return dialog->grab().save(path, "PNG");
}

void Press(QDialog* dialog, const char* button)
{
    if (auto* b = dialog->findChild<QPushButton*>(button))
        b->click();
}

}  // namespace

bool SavePreviewScreenshots(TQmPrinter& printer, const std::string& dir)
{
    const QDir folder(QString::fromStdString(dir));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return false;
    // Stays false if the hook is never run.
    bool saved = false;
    auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview& form) {
        QDialog* dialog = form.Dialog();
        dialog->setWindowState(Qt::WindowNoState);
        dialog->resize(ShotWidth, ShotHeight);
        Settle(dialog);
        Press(dialog, "BtnAnchoH");
        saved = Grab(dialog, folder.filePath("preview.png"));
        Press(dialog, "BtnVistaH");
        Press(dialog, "BtnAnchoV");
        // Grab stands before `&& saved` so that the second picture is attempted even when the
        // first failed.
        saved = Grab(dialog, folder.filePath("preview-vertical.png")) && saved;
        return QDialog::Rejected;
    });
    try {
        auto form = std::make_unique<TPrintPreview>(nullptr);
        form->SetPrinter(&printer);
        form->ShowModal();
    } catch (...) {
        // The hook refers to locals of this function, so it must not stay installed when an
        // exception leaves it.
        TPrintPreview::SetShowModalHook(std::move(previous));
        throw;
    }
    TPrintPreview::SetShowModalHook(std::move(previous));
    return saved;
}
