/*
 * Checks the arithmetic behind TDateTime, a floating-point number whose whole part counts days
 * from 30 December 1899 and whose fraction is the time of day. Dates and times are encoded,
 * composed into one value and decoded again, over the full range of years 1 to 9999 and through a
 * day in small steps. Further tests cover values before day zero, rounding across midnight,
 * refused input and the conversions to and from Qt types. The last ones compare Now with Qt's
 * clock, also after a change of the process's time zone.
 */
#include "platform/text/DateTime.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

namespace {

TEST(DateTime, KnownDayNumbers)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    // Day 0 is 30 December 1899 and day 1 the 31st, so the first of January 1900 is day 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    // Weekdays count from Sunday as 1, which makes Monday 2 and Friday 6.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 18)), 6);  // a Friday
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);       // a Monday
}

TEST(DateTime, EveryDateReadsBack)
{
    // Every day of the range, through leap years and the turns of the centuries.
    for (int day = -693593; day <= 2958465; ++day) {
        int y = 0, m = 0, d = 0;
        DecodeDate(day, y, m, d);
        ASSERT_TRUE(IsValidDate(y, m, d)) << day;
        // Fatal, so that an error in the calendar rule stops the loop at the first wrong day
        // instead of reporting up to 3.6 million of them.
        ASSERT_EQ(EncodeDate(y, m, d), day) << y << "-" << m << "-" << d;
    }
}

TEST(DateTime, TimeOfDayReadsBackToTheMillisecond)
{
    // A step of 999 instead of 1000 makes the milliseconds differ from one step to the next. For
    // example, 3,600,396 splits into 1 hour, 0 minutes, 0 seconds and 396 milliseconds, and has to
    // add up to the same number again.
    for (int ms = 0; ms < 86'400'000; ms += 999) {
        const TDateTime value = ComposeDateTime(
            EncodeDate(2026, 12, 18), EncodeTime(ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000));
        int h = 0, n = 0, s = 0, z = 0;
        DecodeTime(value, h, n, s, z);
        ASSERT_EQ(((h * 60 + n) * 60 + s) * 1000 + z, ms);
    }
}

TEST(DateTime, BeforeTheEpochTheFractionCountsFromMidnight)
{
    // The 29th is day -1 and six o'clock is 0.25, but the result is -1.25 and not -0.75: below
    // zero the fraction is added to the magnitude. Plain addition of date and time would therefore
    // be wrong here, which is why ComposeDateTime is used.
    const TDateTime value = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(value, -1.25);
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
    DecodeDateTime(value, y, m, d, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    EXPECT_EQ(h, 6);
    // With a day part of zero the sign has no effect on the time: -0.5 is noon of 30 December
    // 1899, just as 0.5 is.
    DecodeDateTime(-0.5, y, m, d, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991230);
    EXPECT_EQ(h, 12);
}

TEST(DateTime, RoundingToTheMillisecondCarriesIntoTheNextDay)
{
    // The time is 0.4 milliseconds short of midnight and rounds up to 86,400,000, a full day. It
    // has to become midnight of 1 January 2027, not hour 24 of the old day.
    const TDateTime almostMidnight = EncodeDate(2026, 12, 31) + 86'399'999.6 / 86'400'000.0;
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
    DecodeDateTime(almostMidnight, y, m, d, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20270101);
    EXPECT_EQ(h + n + s + z, 0);
}

TEST(DateTime, InvalidDatesAndTimesRaise)
{
    struct TBad {
        int Y, M, D;
    };
    // Besides days and months that do not exist, the list holds the years 0 and 10000, just
    // outside the range on either side.
    for (const TBad bad : {TBad{2026, 2, 29}, TBad{2024, 2, 30}, TBad{2026, 13, 1}, TBad{2026, 0, 1}, TBad{2026, 4, 31},
             TBad{0, 1, 1}, TBad{10000, 1, 1}}) {
        EXPECT_THROW(EncodeDate(bad.Y, bad.M, bad.D), EConvertError) << bad.Y << "-" << bad.M << "-" << bad.D;
    }
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 does.
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
    try {
        EncodeDate(2026, 2, 30);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to date encode: 2026-02-30");
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(12, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(12, 0, 0, 1000), EConvertError);

    int y = 0, m = 0, d = 0;
    EXPECT_THROW(DecodeDate(3e6, y, m, d), EConvertError);
    EXPECT_THROW(DecodeDate(-693594, y, m, d), EConvertError);
    // Every ordered comparison with NaN is false, so a range check that only asks for too small or
    // too large would let it through.
    EXPECT_THROW(DecodeDate(std::numeric_limits<double>::quiet_NaN(), y, m, d), EConvertError);
}

TEST(DateTime, QtConversionsKeepEveryField)
{
    const QDateTime qt(QDate(2026, 12, 18), QTime(9, 5, 3, 250));
    const TDateTime value = QDateTimeToDateTime(qt);
    EXPECT_DOUBLE_EQ(value, ComposeDateTime(EncodeDate(2026, 12, 18), EncodeTime(9, 5, 3, 250)));
    EXPECT_EQ(DateTimeToQDateTime(value), qt);
    EXPECT_EQ(DateTimeToQDate(value), QDate(2026, 12, 18));
    EXPECT_EQ(DateTimeToQTime(value), QTime(9, 5, 3, 250));
    // A date before 1899 has a negative day number and must survive the trip through it.
    EXPECT_EQ(DateTimeToQDate(QDateToDateTime(QDate(1850, 3, 1))), QDate(1850, 3, 1));
    EXPECT_THROW(QDateToDateTime(QDate()), EConvertError);
    EXPECT_THROW(QDateTimeToDateTime(QDateTime()), EConvertError);
}

TEST(DateTime, NowIsTheLocalClock)
{
    const QDateTime before = QDateTime::currentDateTime();
    const TDateTime now = Now();
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime read = DateTimeToQDateTime(now);
    // The clock reading has to fall between two readings of Qt's clock. One millisecond of slack
    // on either side allows for rounding in the fraction of the day.
    EXPECT_LE(before.addMSecs(-1), read);
    EXPECT_LE(read, after.addMSecs(1));
    EXPECT_EQ(Date(), std::trunc(Date()));
}

// Now keeps the zone's offset for a second at most: in a zone half an hour off the hour,
// the local clock, read on a thread that has not asked before and again after the zone has
// changed under a thread that has.
TEST(DateTime, NowFollowsTheZoneItRunsIn)
{
    const QByteArray saved = qgetenv("TZ");
    // Kept separately because qgetenv gives an empty value both for an unset variable and for an
    // empty one, and the end of the test restores these differently.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    auto setZone = [](const char* zone) {
        qputenv("TZ", zone);
        // The C library takes over a changed TZ for certain only once tzset is called.
        tzset();
    };
    auto expectLocalClock = [] {
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime read = DateTimeToQDateTime(Now());
        const QDateTime after = QDateTime::currentDateTime();
        EXPECT_LE(before.addMSecs(-1), read);
        EXPECT_LE(read, after.addMSecs(1));
    };
    setZone("UTC0");
    expectLocalClock();
    // In this notation the sign is reversed: -5:30 means five and a half hours ahead of UTC.
    setZone("<+0530>-5:30");
    std::thread fresh(expectLocalClock);
    fresh.join();
    // This thread asked for the time under the old zone, so its kept offset must first run out;
    // 1100 milliseconds is just over the one second it may last.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    expectLocalClock();
    const QDateTime read = DateTimeToQDateTime(Now());
    // 19800 seconds are 5.5 hours. The expected time is worked out from UTC, independently of what
    // Qt takes to be the local zone.
    const QDateTime shifted = QDateTime::currentDateTimeUtc().addSecs(19800);
    // Both clock faces are relabelled as UTC so that their difference is that of the displayed
    // fields, with no zone conversion mixed in. A stale offset would show as 19,800,000
    // milliseconds.
    const qint64 apart = QDateTime(read.date(), read.time(), Qt::UTC)
                             .msecsTo(QDateTime(shifted.date(), shifted.time(), Qt::UTC));
    EXPECT_LE(std::abs(apart), 1000);
    // The zone belongs to the whole process, so later tests depend on this. The checks above are
    // non-fatal for that reason: a failed one still reaches these lines.
    if (hadZone)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

}  // namespace
