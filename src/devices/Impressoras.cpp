#include "Impressoras.h"

#include <QLibrary>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <winspool.h>
#elif __has_include(<cups/cups.h>)
#include <cups/cups.h>
#define CM_TEM_CUPS 1
#endif

namespace {

std::function<QStringList()>& fonte()
{
    static std::function<QStringList()> f;
    return f;
}

// The print system's library is loaded when the list is asked for, so a station without it
// (or a build machine without its development files) still runs, with an empty list.
QStringList DoSistema()
{
    QStringList nomes;
#if defined(Q_OS_WIN)
    using EnumPrintersFn = BOOL(WINAPI*)(DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
    QLibrary spooler(QStringLiteral("winspool.drv"));
    const auto enumera = reinterpret_cast<EnumPrintersFn>(spooler.resolve("EnumPrintersW"));
    if (!enumera)
        return nomes;
    const DWORD tipos = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD tamanho = 0, quantos = 0;
    enumera(tipos, nullptr, 4, nullptr, 0, &tamanho, &quantos);
    if (tamanho == 0)
        return nomes;
    QByteArray area(int(tamanho), Qt::Uninitialized);
    if (!enumera(tipos, nullptr, 4, reinterpret_cast<LPBYTE>(area.data()), tamanho, &tamanho, &quantos))
        return nomes;
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(area.constData());
    for (DWORD i = 0; i < quantos; ++i)
        nomes << QString::fromWCharArray(info[i].pPrinterName);
#elif defined(CM_TEM_CUPS)
    using GetDestsFn = int (*)(cups_dest_t**);
    using FreeDestsFn = void (*)(int, cups_dest_t*);
    QLibrary cups(QStringLiteral("cups"), 2);
    const auto pega = reinterpret_cast<GetDestsFn>(cups.resolve("cupsGetDests"));
    const auto libera = reinterpret_cast<FreeDestsFn>(cups.resolve("cupsFreeDests"));
    if (!pega || !libera)
        return nomes;
    cups_dest_t* destinos = nullptr;
    const int quantos = pega(&destinos);
    for (int i = 0; i < quantos; ++i) {
        // Instances are saved option sets of a queue, not printers of their own.
        if (!destinos[i].instance)
            nomes << QString::fromUtf8(destinos[i].name);
    }
    libera(quantos, destinos);
#endif
    return nomes;
}

} // namespace

QStringList ImpressorasInstaladas() { return fonte() ? fonte()() : DoSistema(); }

void DefineFonteImpressoras(std::function<QStringList()> f) { fonte() = std::move(f); }
