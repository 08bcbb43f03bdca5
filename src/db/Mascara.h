#pragma once
// Delphi-style display masks, rendered with the station's regional settings.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// Numbers: "#" optional digit, "0" required digit, "," anywhere before the point turns on
// digit grouping, "." the decimal point; separators come from the locale.
// "###,###,###,##0.00" with 1234.5 under pt_BR gives "1.234,50".
QString FormataNumeroMascara(double valor, const QString& mascara, const QLocale& local);

// Dates and times: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm;
// "mm" right after an hour is minutes. "/" and ":" are the locale's separators.
QString FormataDataMascara(const QDateTime& valor, const QString& mascara);
QString ConverteMascaraData(const QString& mascaraDelphi);   // to a Qt pattern

// Formats a field value with an optional mask; without one, numbers and dates use the
// locale's plain form.
QString FormataValorCampo(const QVariant& valor, const QString& mascara, const QLocale& local);
