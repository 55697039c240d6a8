#include "platform/text/FormatSettings.h"

#include <QLocale>
#include <QString>

namespace {

QString QuoteLiteral(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QChar quote = text.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return quote + text + quote;
}

// The first character that separates the fields of a Qt date or time format: neither a
// letter nor a blank nor inside a quoted part.
QChar FirstSeparator(const QString& qtFormat)
{
    bool quoted = false;
    for (const QChar c : qtFormat) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return {};
}

// Rewrites a Qt date/time format in our format language: M is the month and m the minute
// there, AP the day half; the locale's separators become "/" and ":", and every other
// letter or separator sign that our language would read as a token is quoted.
QString TranslateQtFormat(const QString& qtFormat, QChar dateSeparator, QChar timeSeparator)
{
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        out += QuoteLiteral(literal);
        literal.clear();
    };
    const qsizetype n = qtFormat.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = qtFormat[i];
        if (c == QLatin1Char('\'')) {
            // Quoted text; two quotes stand for one quote character.
            ++i;
            if (i < n && qtFormat[i] == QLatin1Char('\'')) {
                literal += QLatin1Char('\'');
                ++i;
                continue;
            }
            while (i < n) {
                if (qtFormat[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && qtFormat[i + 1] == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += qtFormat[i++];
            }
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && qtFormat[i + run] == c)
            ++run;
        const char16_t u = c.unicode();
        QString token;
        switch (u) {
        case u'd': token = QString(qMin<qsizetype>(run, 4), QLatin1Char('d')); break;
        case u'M': token = QString(qMin<qsizetype>(run, 4), QLatin1Char('m')); break;
        case u'y': token = run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
        case u'h':
        case u'H': token = run >= 2 ? QStringLiteral("hh") : QStringLiteral("h"); break;
        case u'm': token = run >= 2 ? QStringLiteral("nn") : QStringLiteral("n"); break;
        case u's': token = run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"); break;
        case u'z': token = run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
        case u't': token = QStringLiteral(""); break;  // time zone: not in our language
        case u'A':
        case u'a':
            if (i + 1 < n && (qtFormat[i + 1] == QLatin1Char('P') || qtFormat[i + 1] == QLatin1Char('p')))
                run = 2;
            token = QStringLiteral("ampm");
            break;
        default:
            if (c == dateSeparator && !c.isNull()) {
                token = QString(run, QLatin1Char('/'));
            } else if (c == timeSeparator && !c.isNull()) {
                token = QString(run, QLatin1Char(':'));
            } else if (c.isLetter() || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('"')) {
                literal += QString(run, c);
                i += run;
                continue;
            } else {
                token = QString(run, c);
            }
        }
        flushLiteral();
        out += token;
        i += run;
    }
    flushLiteral();
    // The time zone leaves its brackets behind ("HH:mm:ss (t)").
    out.remove(QStringLiteral("()"));
    return out.simplified();
}

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

// Reduces the locale's text of a currency amount to a pattern like "-$ 1", so that it can be
// matched against the layouts of CurrencyFormat and NegCurrFormat.
std::string CurrencyPattern(const QLocale& locale, double amount)
{
    QString text = locale.toCurrencyString(amount);
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        if (!symbol.isEmpty() && text.mid(i, symbol.size()) == symbol) {
            out += QLatin1Char('$');
            i += symbol.size();
            continue;
        }
        const QString sign = locale.negativeSign();
        if (!sign.isEmpty() && text.mid(i, sign.size()) == sign) {
            out += QLatin1Char('-');
            i += sign.size();
            continue;
        }
        const QChar c = text[i];
        // An amount of one has no group separators, which may be blanks in some locales.
        if (c.isDigit() || text.mid(i, locale.decimalPoint().size()) == locale.decimalPoint()) {
            if (!out.endsWith(QLatin1Char('1')))
                out += QLatin1Char('1');
            ++i;
            continue;
        }
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F)) {
            if (!out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            out += c;
        }
        ++i;
    }
    return Utf8(out.trimmed());
}

}  // namespace

TFormatSettings TFormatSettings::Invariant()
{
    return TFormatSettings{};
}

TFormatSettings TFormatSettings::FromSystemLocale()
{
    return FromLocale(QLocale::system());
}

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return Invariant();

    TFormatSettings s;
    s.DecimalSeparator = Utf8(locale.decimalPoint());
    s.ThousandSeparator = Utf8(locale.groupSeparator());
    if (const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol); !symbol.isEmpty())
        s.CurrencyString = Utf8(symbol);

    static const char* const positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const negative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-", "-1 $", "-$ 1",
        "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const std::string positivePattern = CurrencyPattern(locale, 1.0);
    for (int i = 0; i < 4; ++i)
        if (positivePattern == positive[i])
            s.CurrencyFormat = i;
    const std::string negativePattern = CurrencyPattern(locale, -1.0);
    s.NegCurrFormat = 1;
    for (int i = 0; i < 16; ++i)
        if (negativePattern == negative[i])
            s.NegCurrFormat = i;
    const QString one = locale.toCurrencyString(1.0);
    if (const qsizetype point = one.indexOf(locale.decimalPoint()); point >= 0) {
        int decimals = 0;
        for (qsizetype i = point + locale.decimalPoint().size(); i < one.size() && one[i].isDigit(); ++i)
            ++decimals;
        s.CurrencyDecimals = decimals;
    } else {
        s.CurrencyDecimals = 0;
    }

    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QChar dateSeparator = FirstSeparator(shortDate);
    const QChar timeSeparator = FirstSeparator(shortTime);
    if (!dateSeparator.isNull())
        s.DateSeparator = Utf8(QString(dateSeparator));
    if (!timeSeparator.isNull())
        s.TimeSeparator = Utf8(QString(timeSeparator));
    // The separators are mapped in the format they were found in only: elsewhere the same
    // character may mean something else ("d. MMMM" in German long dates).
    s.ShortDateFormat = Utf8(TranslateQtFormat(shortDate, dateSeparator, QChar()));
    s.LongDateFormat = Utf8(TranslateQtFormat(locale.dateFormat(QLocale::LongFormat), QChar(), QChar()));
    s.ShortTimeFormat = Utf8(TranslateQtFormat(shortTime, QChar(), timeSeparator));
    s.LongTimeFormat = Utf8(TranslateQtFormat(locale.timeFormat(QLocale::LongFormat), QChar(), timeSeparator));
    s.TimeAMString = Utf8(locale.amText());
    s.TimePMString = Utf8(locale.pmText());
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames[m - 1] = Utf8(locale.monthName(m, QLocale::ShortFormat));
        s.LongMonthNames[m - 1] = Utf8(locale.monthName(m, QLocale::LongFormat));
    }
    // Qt counts the days from Monday (1) to Sunday (7); our arrays start with Sunday.
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;
        s.ShortDayNames[d] = Utf8(locale.dayName(qtDay, QLocale::ShortFormat));
        s.LongDayNames[d] = Utf8(locale.dayName(qtDay, QLocale::LongFormat));
    }
    return s;
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::FromSystemLocale();
    return settings;
}

void SetFormatSettings(const TFormatSettings& settings)
{
    FormatSettings() = settings;
}
