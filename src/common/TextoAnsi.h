#pragma once
// The log files are text in the system's ANSI code page, as the other programs of the
// installation read them; Linux has none, so Latin-1 stands in (one byte per character).
#include <QByteArray>
#include <QString>
#include <QStringConverter>

inline QByteArray ParaAnsi(const QString& texto)
{
#ifdef Q_OS_WIN
    QStringEncoder codificador(QStringConverter::System);
    return codificador(texto);
#else
    return texto.toLatin1();
#endif
}

inline QByteArray QuebraDeLinha()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}
