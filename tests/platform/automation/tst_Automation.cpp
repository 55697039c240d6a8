/*
 * Exercises late-bound automation: objects are made or found by class name, then driven through
 * TVariant by member names given as text. A small counter object and its server stand behind the
 * first tests, and TRegisteredServer puts the server under a name for one test only. The later
 * tests drive the "Excel.Application" class, which they use without registering it. Failures must
 * arrive as EOleError, and the tests check which member or class the error names.
 */
#include "platform/automation/AutomationServers.h"
#include "platform/automation/ExcelApplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

// Raises EOleError; the test checks that it names `member`.
template <class Call>
void ExpectFailureNaming(const std::string& member, Call call)
{
    // Only EOleError is caught, so an exception of another type leaves the helper and fails the
    // test at the framework's level.
    try {
        call();
        ADD_FAILURE() << "no automation error for '" << member << "'";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.Member(), member);
        EXPECT_THAT(error.Message(), HasSubstr("'" + member + "'"));
    }
}

// A server whose one object counts in "Total" what "Add" was called with.
class TCounterObject : public TAutomationObject {
public:
    TVariant GetProperty(std::string_view member, std::span<const TVariant> args) override
    {
        ExpectArguments(member, args, 0);
        if (!SameName(member, "Total"))
            UnknownMember(member);
        return FTotal;
    }
    void SetProperty(std::string_view member, std::span<const TVariant> args, const TVariant& value) override
    {
        ExpectArguments(member, args, 0);
        if (!SameName(member, "Total"))
            UnknownMember(member);
        FTotal = value.AsDouble(member);
    }
    TVariant CallMethod(std::string_view member, std::span<const TVariant> args) override
    {
        if (!SameName(member, "Add"))
            UnknownMember(member);
        // The sum goes onto the running total, so the result depends on earlier calls. AsDouble
        // gets the member name so that a text such as "many" fails with an error naming Add.
        for (const TVariant& arg : args)
            FTotal += arg.AsDouble(member);
        return FTotal;
    }

private:
    double FTotal = 0;
};

class TCounterServer : public TAutomationServer {
public:
    enum TRefusal { Accepts, ReturnsNothing, Throws };
    explicit TCounterServer(TRefusal refusal = Accepts) : FRefusal(refusal) {}
    // Null means that nothing is running, which is the state until CreateObject has succeeded
    // once.
    TAutomationObjectPtr GetActiveObject() override { return FRunning; }
    TAutomationObjectPtr CreateObject() override
    {
        if (FRefusal == Throws)
            throw std::runtime_error("licence expired");
        if (FRefusal == ReturnsNothing)
            return nullptr;
        // The server keeps its own shared reference, so the object outlives the client's variant,
        // and a second creation replaces the instance reported as running.
        FRunning = std::make_shared<TCounterObject>();
        return FRunning;
    }

private:
    TRefusal FRefusal;
    TAutomationObjectPtr FRunning;
};

// Registers a server for the test's life.
class TRegisteredServer {
public:
    TRegisteredServer(std::string name, std::shared_ptr<TAutomationServer> server) : FName(std::move(name))
    {
        RegisterAutomationServer(FName, std::move(server));
    }
    // Registering a null server withdraws the name, so that no later test finds this one's server.
    ~TRegisteredServer() { RegisterAutomationServer(FName, nullptr); }

private:
    std::string FName;
};

}  // namespace

TEST(Automation, MembersAreCalledByNameWithArgumentsAndLetterCaseIgnored)
{
    TRegisteredServer registered("Test.Counter", std::make_shared<TCounterServer>());
    TVariant counter = CreateOleObject("test.COUNTER");
    // On a fresh object the total is 0 + 2 + 0.5 + 1.5 = 4.0; the text "1.5" counts as a number.
    EXPECT_DOUBLE_EQ(counter.Call("Add", 2, 0.5, "1.5").AsDouble(), 4.0);
    // Set replaces the total instead of adding to it. The double 10 then reads as the integer 10
    // and as the text "10", without decimals.
    counter.Set("total", 10);
    EXPECT_EQ(counter.Get("TOTAL").AsInteger(), 10);
    EXPECT_EQ(counter.Get("Total").AsString(), "10");
    // The running instance is the one just made.
    EXPECT_EQ(GetActiveOleObject("Test.Counter").Get("Total").AsInteger(), 10);
}

TEST(Automation, ReachingAServerFailsCleanly)
{
    struct TCase {
        const char* name;
        TCounterServer::TRefusal refusal;
        bool create;
        const char* message;
    };
    const TCase cases[] = {
        {"unknown class, create", TCounterServer::Accepts, true, "Invalid class string"},
        {"unknown class, running", TCounterServer::Accepts, false, "Invalid class string"},
        {"nothing running", TCounterServer::Accepts, false, "Operation unavailable"},
        {"server returns nothing", TCounterServer::ReturnsNothing, true, "Server execution failed"},
        {"server throws", TCounterServer::Throws, true, "licence expired"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name decides the registration: with "unknown" in it the server goes under
        // "Test.Other", so "Test.Refusing" has no server at all. The "nothing running" case has a
        // registered server, but nobody has called CreateObject on it.
        const bool known = std::string_view(c.name).find("unknown") == std::string_view::npos;
        TRegisteredServer registered(
            known ? "Test.Refusing" : "Test.Other", std::make_shared<TCounterServer>(c.refusal));
        try {
            if (c.create)
                CreateOleObject("Test.Refusing");
            else
                GetActiveOleObject("Test.Refusing");
            ADD_FAILURE() << "no error";
        } catch (const EOleError& error) {
            // Even a std::runtime_error thrown by the server has to come out as EOleError,
            // carrying both its own text and the class name asked for.
            EXPECT_THAT(error.Message(), HasSubstr(c.message));
            EXPECT_THAT(error.Message(), HasSubstr("Test.Refusing"));
        }
    }
}

TEST(Automation, LateBoundFailuresNameTheMember)
{
    TRegisteredServer registered("Test.Counter", std::make_shared<TCounterServer>());
    TVariant counter = CreateOleObject("Test.Counter");
    ExpectFailureNaming("Subtract", [&] { counter.Call("Subtract", 1); });
    // Total takes no arguments, so passing one is an error of the member and not an index into it.
    ExpectFailureNaming("Total", [&] { counter.Get("Total", 1); });
    ExpectFailureNaming("Add", [&] { counter.Call("Add", "many"); });
    // Calls on a variant without an object: never connected, or released.
    ExpectFailureNaming("Workbooks", [] { TVariant().Get("Workbooks"); });
    ExpectFailureNaming("Visible", [] { TVariant::Null().Set("Visible", true); });

    TVariant excel = CreateOleObject("Excel.Application");
    ExpectFailureNaming("Worksheets", [&] { excel.Get("Worksheets", 1); });  // no workbook yet
    excel.Get("Workbooks").Call("Add");
    TVariant sheet = excel.Get("Worksheets", 1);
    // The added workbook has a single sheet, so index 1 succeeds and index 2 is out of range.
    ExpectFailureNaming("Worksheets", [&] { excel.Get("Worksheets", 2); });
    ExpectFailureNaming("Cells", [&] { sheet.Get("Cells", 1); });
    // Rows and columns count from 1, and a sheet has 16384 columns, so 0 and 16385 are the nearest
    // values outside the range.
    ExpectFailureNaming("Cells", [&] { sheet.Get("Cells", 0, 1); });
    ExpectFailureNaming("Cells", [&] { sheet.Get("Cells", 1, 16385); });
    ExpectFailureNaming("HorizontalAlignment", [&] { sheet.Get("Cells", 1, 1).Set("HorizontalAlignment", 9); });
    ExpectFailureNaming("NumberFormat", [&] { sheet.Get("Cells", 1, 1).Set("NumberFormat", 2); });
    // A cell holds at most 32767 characters; this text is one longer.
    ExpectFailureNaming("Value", [&] { sheet.Get("Cells", 1, 1).Set("Value", std::string(32768, 'x')); });
    ExpectFailureNaming("Autofit", [&] { sheet.Get("Columns").Call("Autofit", 1); });
}

TEST(Automation, OneSpreadsheetApplicationRunsWhileAClientHoldsIt)
{
    // Nothing may hold the application yet, so this also notices a reference left behind by an
    // earlier test.
    EXPECT_THROW(GetActiveOleObject("Excel.Application"), EOleError);
    {
        TVariant first = CreateOleObject("Excel.Application");
        first.Get("Workbooks").Call("Add");
        TVariant second = GetActiveOleObject("excel.application");
        second.Get("Workbooks").Call("Add");
        // Both variants reach one application, so the two Add calls are counted together.
        EXPECT_EQ(first.Get("Workbooks").Get("Count").AsInteger(), 2);
    }
    // Both variants ended with the block. The application must end with its last client, unlike
    // TCounterServer's object, which its server keeps.
    EXPECT_THROW(GetActiveOleObject("Excel.Application"), EOleError);
}
