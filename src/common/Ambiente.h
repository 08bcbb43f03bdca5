#pragma once
// The clock and the program folder: the two facts of the workstation that tests set.
#include <QDateTime>
#include <QString>

// Now, from the workstation clock unless a test fixed it.
QDateTime Agora();
// Fixes the clock at `momento` (it then stands still); an invalid value releases it.
void DefineAgora(const QDateTime& momento);

// Folder of the settings files, logs and Dados/. Defaults to the executable's folder.
QString PastaPrograma();
void DefinePastaPrograma(const QString& pasta);
// File inside the program folder.
QString ArquivoPrograma(const QString& nome);

// The workstation's regional settings (Brazilian by default: decimal comma, dd/mm/yyyy).
#include <QLocale>
QLocale LocalRegional();
void DefineLocalRegional(const QLocale& local);
// Short date and long time formats of the regional settings, in Qt's pattern syntax.
QString FormatoDataCurta();   // "dd/MM/yyyy"
QString FormatoHoraLonga();   // "hh:mm:ss"
