/*
 * Process-wide settings that tests can replace: a clock that can be frozen, the program folder,
 * and the regional locale used for dates and numbers. Each getter returns the override when one is
 * set, and otherwise the workstation's value.
 */
#include "Ambiente.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QDateTime g_agoraFixo;
QString g_pasta;
} // namespace

// An invalid `g_agoraFixo`, the default, means the real clock is used.
QDateTime Agora() { return g_agoraFixo.isValid() ? g_agoraFixo : QDateTime::currentDateTime(); }

void DefineAgora(const QDateTime& momento) { g_agoraFixo = momento; }

QString PastaPrograma()
{
    if (!g_pasta.isEmpty())
        return g_pasta;
    // Before a `QCoreApplication` exists, the application directory is unknown, so the working
    // directory is used.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void DefinePastaPrograma(const QString& pasta) { g_pasta = QDir::cleanPath(pasta); }

QString ArquivoPrograma(const QString& nome) { return QDir(PastaPrograma()).filePath(nome); }

namespace {
QLocale g_local(QLocale::Portuguese, QLocale::Brazil);
} // namespace

QLocale LocalRegional() { return g_local; }
void DefineLocalRegional(const QLocale& local) { g_local = local; }
// Any Portuguese locale gets a fixed "dd/MM/yyyy" pattern; other languages use their own short
// date pattern.
QString FormatoDataCurta() { return g_local.language() == QLocale::Portuguese ? QStringLiteral("dd/MM/yyyy") : g_local.dateFormat(QLocale::ShortFormat); }
QString FormatoHoraLonga() { return QStringLiteral("hh:mm:ss"); }
