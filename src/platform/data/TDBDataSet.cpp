/*
 * Keeps a dataset and its database aware of each other: SetDatabase registers this object on both
 * of the database's lists, and Notification drops the pointer when the database goes away first.
 */
#include "platform/data/TDBDataSet.h"

#include "platform/core/Exceptions.h"

const TClassInfo& TDBDataSet::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TDBDataSet>("TDBDataSet", &TDataSet::StaticClass()).Build();
    return info;
}

TDBDataSet::TDBDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TDBDataSet::~TDBDataSet()
{
    Close();
    // Takes this object off the database's lists, which would otherwise keep a pointer to a
    // destroyed dataset.
    SetDatabase(nullptr);
}

void TDBDataSet::SetDatabase(TDatabase* value)
{
    if (value == FDatabase)
        return;
    // Closing comes first, so the cursor is released while its own database is still attached.
    Close();
    if (FDatabase) {
        FDatabase->Detach(this);
        FDatabase->RemoveFreeNotification(this);
    }
    FDatabase = value;
    if (FDatabase) {
        FDatabase->Attach(this);
        FDatabase->FreeNotification(this);
    }
}

void TDBDataSet::Notification(TComponent* component, TOperation operation)
{
    TDataSet::Notification(component, operation);
    if (operation == opRemove && component && component == FDatabase) {
        Close();
        FDatabase->Detach(this);
        FDatabase = nullptr;
    }
}

QSqlDatabase TDBDataSet::Connection()
{
    if (!FDatabase)
        throw EDatabaseError(DisplayName() + ": no database is set (Database)");
    return FDatabase->Connection();
}
