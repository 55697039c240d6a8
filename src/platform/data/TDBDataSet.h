#pragma once

// A dataset read through a TDatabase (tables and queries). Opening it connects the
// database when needed; closing or destroying the database closes it.

#include "platform/core/Export.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDatabase.h"

QMPRINT_PUBLIC_BEGIN

class TDBDataSet : public TDataSet {
    QM_COMPONENT(TDBDataSet)

public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TDBDataSet(TComponent* AOwner);
    ~TDBDataSet() override;

    // The connection the dataset reads; cleared when it is destroyed.
    TDatabase* Database() const { return FDatabase; }
    // Changing it closes the dataset.
    void SetDatabase(TDatabase* value);

    void Notification(TComponent* component, TOperation operation) override;

protected:
    // The connection, connected; raises EDatabaseError without a database.
    QSqlDatabase Connection();

private:
    TDatabase* FDatabase = nullptr;
};

QMPRINT_PUBLIC_END
