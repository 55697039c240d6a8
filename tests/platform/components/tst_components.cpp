// Owner lifetime, names, and removal notifications: no reference survives its component.
#include "engine/QmPrint.h"
#include "platform/components/TComponent.h"
#include "platform/components/TForm.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/TDialogAnswerer.h"
#include "platform/ui/TScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>

namespace {

// Holds a reference to another component, as report components hold their printer.
class Holder : public TComponent {
public:
    using TComponent::TComponent;
    // Not owned, and valid only until the removal notice arrives.
    TComponent* ref = nullptr;
    int removals = 0;
    void Notification(TComponent* c, TOperation op) override
    {
        // The base class handles the notice first, so its own bookkeeping is kept.
        TComponent::Notification(c, op);
        // Notices about other components arrive here too, so the pointer is compared before it is
        // cleared. Once cleared, a repeated notice would not match, and removals stays at one for
        // each reference.
        if (op == opRemove && c == ref) {
            ref = nullptr;
            ++removals;
        }
    }
};

}  // namespace

TEST(Components, OwnerDestroysWhatItOwns)
{
    auto* owner = new TComponent(nullptr);
    auto* a = new TComponent(owner);
    auto* b = new TComponent(a);
    // Only direct children count: b belongs to a, not to owner.
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(a->Owner(), owner);
    EXPECT_EQ(b->Owner(), a);
    delete owner;  // a and b go with it; ASan/valgrind would see a leak or double free
    SUCCEED();
}

TEST(Components, DeletingAnOwnedComponentTakesItOffItsOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("A");
    // The component has to leave the owner's list here, or the owner would delete it a second time
    // at the end of the test.
    delete a;
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(owner.FindComponent("A"), nullptr);
}

TEST(Components, NamesAreIdentifiersUniqueWithinTheOwnerIgnoringCase)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Printer1");
    // Names differing only in letter case clash, which keeps FindComponent, itself blind to case,
    // from having two answers.
    EXPECT_THROW(b->SetName("PRINTER1"), EInvalidOperation);
    EXPECT_THROW(b->SetName("1abc"), EInvalidOperation);
    EXPECT_THROW(b->SetName("has space"), EInvalidOperation);
    b->SetName("Printer2");
    EXPECT_EQ(owner.FindComponent("printer2"), b);
    a->SetName("");  // an empty name is allowed, and frees the old one
    b->SetName("Printer1");
    EXPECT_EQ(owner.FindComponent("Printer1"), b);
}

TEST(Components, SiblingsAreToldWhenAComponentIsRemoved)
{
    TComponent owner(nullptr);
    auto* holder = new Holder(&owner);
    auto* target = new TComponent(&owner);
    holder->ref = target;
    // No FreeNotification was asked for: sharing an owner is enough to be told.
    delete target;
    EXPECT_EQ(holder->ref, nullptr);
    EXPECT_EQ(holder->removals, 1);
}

TEST(Components, FreeNotificationReachesAcrossOwners)
{
    TComponent formA(nullptr);
    auto* holder = new Holder(&formA);
    {
        TComponent formB(nullptr);
        auto* target = new TComponent(&formB);
        holder->ref = target;
        // The two components have different owners, so without this request the holder would never
        // hear of the removal and would keep a dangling pointer.
        target->FreeNotification(holder);
    }  // formB and its component go
    EXPECT_EQ(holder->ref, nullptr);
}

TEST(Components, AHolderDestroyedFirstIsNotToldLater)
{
    TComponent formB(nullptr);
    auto* target = new TComponent(&formB);
    {
        Holder holder(nullptr);
        holder.ref = target;
        // The request has to be withdrawn when the holder dies, since the target outlives it and
        // would otherwise notify a destroyed object.
        target->FreeNotification(&holder);
    }
    delete target;  // must not reach the destroyed holder
    SUCCEED();
}

TEST(Components, OwnedComponentsOfADestroyedOwnerAreToldAboutEachOther)
{
    auto* owner = new TComponent(nullptr);
    auto* target = new TComponent(owner);  // created first, destroyed last
    auto* holder = new Holder(owner);
    holder->ref = target;
    (void)holder;
    delete owner;  // holder goes first (last created first); no dangling access
    SUCCEED();
}

TEST(Components, DesigningStateReachesOwnedComponents)
{
    TComponent form(nullptr);
    form.SetDesigning(true);
    // Created after the form entered the designing state, so it takes the state from its owner.
    // The later change has to reach it as an existing child.
    auto* c = new TComponent(&form);
    EXPECT_TRUE(c->IsDesigning());
    form.SetDesigning(false);
    EXPECT_FALSE(c->IsDesigning());
}

TEST(Components, ClassInfoListsPublishedPropertiesInOrder)
{
    const TClassInfo& info = TQmPrinter::StaticClass();
    EXPECT_TRUE(info.InheritsFrom("TComponent"));
    auto props = info.AllProperties();
    std::vector<std::string> names;
    for (const auto* p : props)
        names.push_back(p->name);
    const std::vector<std::string> expected = {"Tag", "PageContinuousJump", "PageSize", "PageLength", "PrinterActive",
        "Printers", "FastPrinter", "FastFont", "FastPort", "Mode", "Columnas", "Paginas", "CompanyData", "Zoom",
        "Preview", "Title", "Copies", "OnPrinterError", "PrintingWidth", "PrintingHeight", "Transliterate",
        "WinMarginTop", "WinMarginBottom", "WinFont"};
    // Later subsystems may add published properties (About); the streamed order stays.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected.size()), expected);
    // Classes are found by name without regard to letter case.
    EXPECT_NE(FindClass("tqmprinter"), nullptr);
}

TEST(Components, StoredRulesFollowTheDefaults)
{
    TQmPrinter p(nullptr);
    const TClassInfo& info = p.ClassInfo();
    // PageSize is written even on a fresh printer, whereas Copies is written only once it differs
    // from its default, as after SetCopies(3) below.
    EXPECT_TRUE(info.FindProperty("PageSize")->IsStored(p));  // always stored
    EXPECT_FALSE(info.FindProperty("Copies")->IsStored(p));
    EXPECT_FALSE(info.FindProperty("Paginas")->IsStored(p));  // read-only
    p.SetCopies(3);
    EXPECT_TRUE(info.FindProperty("copies")->IsStored(p));
}

// The printer's close-query hook on its owner form.
class CloseQuery : public ::testing::Test {
protected:
    // Declared before scope, which is built from it; members are initialised in the order of their
    // declaration.
    std::shared_ptr<TScriptedAnswerer> answers = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scope{answers};
};

TEST_F(CloseQuery, TheFormsOwnHandlerStillRunsAndComesBack)
{
    TForm form(nullptr);
    int calls = 0;
    // Set before the printer exists, so the printer finds a handler to wrap. It must call this one
    // through and put it back when deleted.
    form.OnCloseQuery = [&](TComponent*, bool&) { ++calls; };
    auto* printer = new TQmPrinter(&form);
    EXPECT_EQ(printer->OwnerForm(), &form);
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answers->Requests().empty());  // nothing printing: no question
    // The second call below would leave the count at 1 if the form's handler were lost here, and
    // would reach a destroyed printer if the hook stayed.
    delete printer;
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(calls, 2);
}

TEST_F(CloseQuery, ClosingTheRealWindowGoesThroughTheHook)
{
    TForm form(nullptr);
    // Captured by reference, so the answer can change without touching the handler that the
    // printer has hooked.
    bool refuse = true;
    form.OnCloseQuery = [&](TComponent*, bool& canClose) { canClose = !refuse; };
    new TQmPrinter(&form);
    form.Show();
    // QWidget::close returns false when the close event is refused, which shows that the event
    // reached the form's handler by way of the hook.
    EXPECT_FALSE(form.Window()->close());
    EXPECT_TRUE(form.Window()->isVisible());
    refuse = false;
    EXPECT_TRUE(form.Window()->close());
}

TEST_F(CloseQuery, APrinterOnADesignedFormHooksNothing)
{
    TForm form(nullptr);
    // Has to come before the printer is created, because the printer takes the designing state
    // from its owner while it is being built.
    form.SetDesigning(true);
    auto* printer = new TQmPrinter(&form);
    // OwnerForm stays null although the form owns the printer: it names the form that is hooked,
    // not the owner.
    EXPECT_EQ(printer->OwnerForm(), nullptr);
    EXPECT_FALSE(static_cast<bool>(form.OnCloseQuery));
}
