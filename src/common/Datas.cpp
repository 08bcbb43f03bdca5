/*
 * Date helpers built on the replaceable clock. A pure date is the day at midnight, and a pure time
 * sits on day zero.
 */
#include "Ambiente.h"
#include "uLibrary.h"

QDate DiaZero() { return QDate(1899, 12, 30); }

QDateTime DataAtual() { return QDateTime(Agora().date(), QTime(0, 0)); }

QDateTime HoraAtual() { return QDateTime(DiaZero(), Agora().time()); }

QDateTime UltimoDiaMes(const QDateTime& data)
{
    const QDate d = data.date();
    // Keeps the time of day and moves to the month's last day.
    return QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), data.time());
}

bool AnoBissexto(const QDateTime& data)
{
    const int ano = data.date().year();
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}
