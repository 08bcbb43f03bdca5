/*
 * Formats numbers, dates and times for display. Numeric masks are read by hand: 0 marks a required
 * digit, # an optional one, and a comma in the integer part turns on grouping. Date masks are
 * translated into Qt's format codes and formatted with a Brazilian Portuguese locale.
 * FormataValorCampo picks between these by the variant's type.
 */
#include "Mascara.h"

#include <cmath>

// Example: mask "#,##0.00" and 1234.5 give one required integer digit and two required decimals.
// The text is "1234.50", grouped from the right into "1.234" and joined as "1.234,50" under the
// pt-BR locale.
QString FormataNumeroMascara(double valor, const QString& mascara, const QLocale& local)
{
    // Only the first section (positive numbers) is honoured; negatives get a leading minus.
    const QString m = mascara.section(u';', 0, 0);
    const int ponto = m.indexOf(u'.');
    const QString inteira = ponto >= 0 ? m.left(ponto) : m;
    const QString decimal = ponto >= 0 ? m.mid(ponto + 1) : QString();
    const bool agrupa = inteira.contains(u',');
    int minInteiros = 0;
    for (QChar c : inteira)
        if (c == u'0')
            ++minInteiros;
    int decObrig = 0, decOpc = 0;
    for (QChar c : decimal) {
        if (c == u'0')
            ++decObrig;   // required digits come first in the masks we use
        else if (c == u'#')
            ++decOpc;
    }
    const int decTotal = decObrig + decOpc;
    // A value counts as negative only if it is non-zero once rounded to the mask's decimals. So
    // -0.004 with two decimals prints without a minus; signbit also catches -0.0.
    const bool negativo = std::signbit(valor) && std::round(std::fabs(valor) * std::pow(10.0, decTotal)) != 0;
    QString txt = QString::number(std::fabs(valor), 'f', decTotal);
    QString parteInt = txt.section(u'.', 0, 0);
    QString parteDec = decTotal > 0 ? txt.section(u'.', 1, 1) : QString();
    // Only optional places lose trailing zeros: "0.0##" with 2.5 gives "2.500" and then "2.5".
    while (parteDec.size() > decObrig && parteDec.endsWith(u'0'))
        parteDec.chop(1);
    // When the integer part has no 0, a zero integer disappears: "#.00" with 0.5 gives the decimal
    // point followed by "50".
    if (parteInt == QLatin1String("0") && minInteiros == 0)
        parteInt.clear();
    while (parteInt.size() < minInteiros)
        parteInt.prepend(u'0');
    if (agrupa) {
        const QString sep = local.groupSeparator();
        for (int i = int(parteInt.size()) - 3; i > 0; i -= 3)
            parteInt.insert(i, sep);
    }
    QString r = parteInt;
    if (!parteDec.isEmpty())
        r += local.decimalPoint() + parteDec;
    // Covers a mask like "#" with 0, where both parts came out empty.
    if (r.isEmpty())
        r = QStringLiteral("0");
    return negativo ? u'-' + r : r;
}

// Walks runs of one letter, ignoring case. An m run right after an h run becomes minutes and
// otherwise month; n is minutes. Quoted text and other letters become quoted Qt literals. Example:
// "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm".
QString ConverteMascaraData(const QString& d)
{
    QString r;
    const QString m = d;
    bool depoisDeHora = false;
    for (int i = 0; i < m.size();) {
        const QChar c = m[i].toLower();
        int n = 1;
        while (i + n < m.size() && m[i + n].toLower() == c)
            ++n;
        if (c == u'"' || c == u'\'') {
            const int fim = m.indexOf(m[i], i + 1);
            const QString lit = m.mid(i + 1, (fim < 0 ? m.size() : fim) - i - 1);
            r += u'\'' + lit + u'\'';
            i = fim < 0 ? int(m.size()) : fim + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd': r += QString(std::min(n, 4), u'd'); depoisDeHora = false; break;
        case 'm':
            if (depoisDeHora && n <= 2)
                r += QString(n, u'm');
            else
                r += QString(std::min(n, 4), u'M');
            depoisDeHora = false;
            break;
        // Runs of one or two y give a two-digit year; three or more give four digits.
        case 'y': r += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); depoisDeHora = false; break;
        case 'h': r += QString(std::min(n, 2), u'h'); depoisDeHora = true; break;
        case 'n': r += QString(std::min(n, 2), u'm'); depoisDeHora = false; break;
        case 's': r += QString(std::min(n, 2), u's'); depoisDeHora = false; break;
        case 'z': r += n >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); depoisDeHora = false; break;
        // These characters do not reset depoisDeHora, so in "hh:mm" and "hh mm" the m run still
        // reads as minutes.
        case ':': case ' ': r += QString(n, c); break;   // keep "hh:mm" minutes context
        default:
            if (c.isLetter())
                r += u'\'' + m.mid(i, n) + u'\'';
            else
                r += m.mid(i, n);
            depoisDeHora = false;
        }
        i += n;
    }
    return r;
}

QString FormataDataMascara(const QDateTime& valor, const QString& mascara)
{
    // The fixed locale keeps month and day names in Portuguese whatever the system locale is.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, ConverteMascaraData(mascara));
}

QString FormataValorCampo(const QVariant& v, const QString& mascara, const QLocale& local)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (!mascara.isEmpty())
            return FormataNumeroMascara(v.toDouble(), mascara, local);
        // Without a mask, doubles are shown with up to 15 significant digits in the given locale.
        return local.toString(v.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        if (!mascara.isEmpty())
            return FormataNumeroMascara(v.toDouble(), mascara, local);
        return v.toString();
    case QMetaType::QDate:
        return mascara.isEmpty() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                 : FormataDataMascara(QDateTime(v.toDate(), QTime(0, 0)), mascara);
    case QMetaType::QTime:
        return mascara.isEmpty() ? v.toTime().toString(QStringLiteral("hh:mm:ss"))
                                 : FormataDataMascara(QDateTime(QDate(1899, 12, 30), v.toTime()), mascara);
    case QMetaType::QDateTime:
        if (!mascara.isEmpty())
            return FormataDataMascara(v.toDateTime(), mascara);
        // With no mask, a timestamp at exactly midnight is shown as a date alone.
        return v.toDateTime().time() == QTime(0, 0) ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                                                     : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        return v.toString();
    }
}
