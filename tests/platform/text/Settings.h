#pragma once

#include "platform/text/FormatSettings.h"

// The settings of a Spanish desk: comma decimals, dot thousands, euro after the amount.
inline TFormatSettings SpanishSettings()
{
    TFormatSettings s = TFormatSettings::Invariant();
    s.DecimalSeparator = ",";
    s.ThousandSeparator = ".";
    s.CurrencyString = "€";
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    s.ShortDateFormat = "dd/mm/yyyy";
    s.LongDateFormat = "dddd, d \"de\" mmmm \"de\" yyyy";
    s.ShortTimeFormat = "hh:nn";
    s.LongTimeFormat = "hh:nn:ss";
    s.ShortMonthNames = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"};
    s.LongMonthNames = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
        "octubre", "noviembre", "diciembre"};
    s.ShortDayNames = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
    s.LongDayNames = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
    return s;
}

#include <cctype>
#include <string>

// Puts the process-wide settings back as they were, also when a test fails half-way.
class TSettingsGuard {
public:
    TSettingsGuard() : m_saved(FormatSettings()) {}
    ~TSettingsGuard() { SetFormatSettings(m_saved); }
    TSettingsGuard(const TSettingsGuard&) = delete;
    TSettingsGuard& operator=(const TSettingsGuard&) = delete;

private:
    TFormatSettings m_saved;
};

// A GoogleTest row name from a case's description: "thousands and two decimals" becomes
// thousands_and_two_decimals.
struct TRowName {
    template <class TInfo>
    std::string operator()(const TInfo& row) const
    {
        std::string name;
        for (const char* p = row.param.Name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    }
};
