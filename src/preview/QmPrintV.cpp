#include "preview/QmPrintV.h"

#include "engine/QmPrint.h"

#include <QDialog>

const TClassInfo& TPrintPreview::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TPrintPreview>("TPrintPreview", &TForm::StaticClass()).Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TPrintPreview::StaticClass()), true);
}

TPrintPreview::TPrintPreview(TComponent* AOwner) : TForm(AOwner, new QDialog) {}

TPrintPreview::~TPrintPreview()
{
    QDialog* dialog = Dialog();
    DestroyComponents();
    delete dialog;
}

void TPrintPreview::SetPrinter(TQmPrinter* printer)
{
    FPrinter = printer;
}

int TPrintPreview::ShowModal()
{
    return Dialog()->exec();
}

QDialog* TPrintPreview::Dialog() const
{
    return static_cast<QDialog*>(Window());
}
