/*
 * Fills the designer's registry once per process, through the initialiser of a function-local
 * static, which C++ also guards against concurrent first calls.
 */
#include "DesignerSetup.h"

#include "design/QmPrintRegister.h"
#include "design/TDesignRegistry.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

void InstallDesignerPackages()
{
    static const bool installed = [] {
        RegisterQmPrintPackage();
        RegisterComponents("Data Access", {&TDatabase::StaticClass(), &TTable::StaticClass(), &TQuery::StaticClass()});
        return true;
    }();
    (void)installed;
}
