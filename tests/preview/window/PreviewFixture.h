/*
 * Lets a test drive a real preview window without a real printer or a waiting operator. The
 * constructor puts a platform with two fake printers and a scripted answerer in place, then
 * creates the document's printer. A test usually calls WritePages first and then Preview, which
 * opens the window and hands it to the test's body. Inside the body the static helpers find
 * controls by object name and act on them, and the window is deleted before Preview returns.
 */
#pragma once

// A preview window on a document of a TQmPrinter, shown through the show-modal hook so
// that a test drives the shown window and returns; printers are fakes, dialogs scripted.

#include "preview/QmPrintV.h"

#include "engine/QmPrint.h"
#include "platform/print/TPrinter.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "support/TFakePrinterDevice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>
#include <memory>
#include <string>

inline TPrinterMetrics MetricsOf(int dpi, double widthInches, double heightInches)
{
    TPrinterMetrics m;
    m.DpiX = m.DpiY = dpi;
    // Adding 0.5 rounds to the nearest dot. Letter at 300 dpi gives 2550 x 3300 dots; with a
    // margin of 300 / 6 = 50 on each side, 2450 x 3200 remain printable.
    m.PhysicalWidth = static_cast<int>(widthInches * dpi + 0.5);
    m.PhysicalHeight = static_cast<int>(heightInches * dpi + 0.5);
    m.OffsetX = m.OffsetY = dpi / 6;
    m.PageWidth = m.PhysicalWidth - 2 * m.OffsetX;
    m.PageHeight = m.PhysicalHeight - 2 * m.OffsetY;
    return m;
}

class PreviewFixture : public ::testing::Test {
protected:
    PreviewFixture() : FScope(MakePrinter()), FAnswers(std::make_shared<TScriptedAnswerer>()), FScoped(FAnswers)
    {
        printer = std::make_unique<TQmPrinter>(nullptr);
        printer->SetMode(pmWindows);
        printer->SetTitle("Sales");
    }

    // Static because it runs in the initializer list, before the fixture's members exist. Tests
    // rely on the order: device 0 is Letter, device 1 is A4.
    static std::unique_ptr<TPrinter> MakePrinter()
    {
        auto p = std::make_unique<TPrinter>();
        p->AddDevice(std::make_unique<TFakePrinterDevice>("Fake Letter", MetricsOf(300, 8.5, 11)));
        p->AddDevice(std::make_unique<TFakePrinterDevice>("Fake A4", TFakePrinterDevice::A4At600()));
        return p;
    }
    TPrinter& Platform() { return FScope.Get(); }
    // The cast is unchecked, so the index must be that of a fake device, not of another kind a
    // test has added.
    TFakePrinterDevice& Fake(int index) { return static_cast<TFakePrinterDevice&>(Platform().Device(index)); }

    // A document of `pages` pages, a line on each naming the page.
    void WritePages(int pages)
    {
        printer->StartDoc();
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                printer->NewPage();
            printer->WriteStd(5, 3, "Page " + std::to_string(p));
            printer->Box(1, 1, 70, 20, ltSingle);
        }
    }

    // Opens the window on the printer's document, runs `body` on the shown window and
    // returns ShowModal's result (the dialog's result when `body` closed it).
    int Preview(const std::function<void(TPrintPreview&)>& body)
    {
        // The hook refers to this call's body, so the previous hook is restored on both ways out,
        // before the form is deleted.
        auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview& form) {
            body(form);
            return form.Dialog()->result();
        });
        auto* form = new TPrintPreview(printer.get());
        form->SetPrinter(printer.get());
        int result = -1;
        try {
            result = form->ShowModal();
        } catch (...) {
            TPrintPreview::SetShowModalHook(previous);
            delete form;
            throw;
        }
        TPrintPreview::SetShowModalHook(previous);
        delete form;
        return result;
    }

    template <class T>
    static T* Find(TPrintPreview& form, const char* name)
    {
        // Both the name and the type must match. A miss records a failure but does not end the
        // test, and the null pointer is still returned.
        T* w = form.Dialog()->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static std::string Text(TPrintPreview& form, const char* label);
    static void Click(TPrintPreview& form, const char* button);
    static bool Enabled(TPrintPreview& form, const char* name) { return Find<QWidget>(form, name)->isEnabled(); }
    static void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        // sendEvent delivers at once, so the key has been handled when this returns.
        QApplication::sendEvent(w, &press);
    }
    static void Mouse(QWidget* w, Qt::MouseButton button, QPoint at)
    {
        QMouseEvent press(
            QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }

    // The order matters: FScoped is built from FAnswers, and printer, declared last, is destroyed
    // first, while the fake platform is still in place.
    TPrinterScope FScope;
    std::shared_ptr<TScriptedAnswerer> FAnswers;
    TScopedAnswerer FScoped;
    std::unique_ptr<TQmPrinter> printer;
};

#include <QLabel>
#include <QPushButton>

inline std::string PreviewFixture::Text(TPrintPreview& form, const char* label)
{
    return Find<QLabel>(form, label)->text().toStdString();
}

inline void PreviewFixture::Click(TPrintPreview& form, const char* button)
{
    Find<QPushButton>(form, button)->click();
}
