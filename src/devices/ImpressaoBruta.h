#pragma once
// Raw print jobs: bytes sent as they are to a printer queue (CUPS on Linux, the spooler on
// Windows), for the receipt and kitchen printers, which take plain text and their own commands.
//
// Text for these printers is one byte per character in Windows-1252, each line ended CR LF:
//     QByteArray job = LinhasCRLF({"Mesa No.: 12", "Total: 10,00"}) + QByteArray("\x0c");
//     ImprimeBruto(estacao.gImpressora, "Pedido", job);   // throws ErroImpressao
// Texts read from the database go through SemControles first, so a description can never
// carry a printer command.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A job that could not be handed to the printer; the message says which printer and why,
// in Portuguese, ready to show.
class ErroImpressao : public std::runtime_error {
public:
    explicit ErroImpressao(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// One byte per character in Windows-1252; a character the code page lacks becomes "?".
QByteArray ParaWindows1252(const QString& texto);
// Each line in Windows-1252 followed by CR LF.
QByteArray LinhasCRLF(const QStringList& linhas);
// The text without control characters (below 32, 127, and 128 to 159), so that data printed
// on a ticket cannot act as a printer command.
QString SemControles(const QString& texto);

// Sends `bytes` as one raw job named `titulo` to the queue `impressora`; an empty name is the
// station's default printer. Returns once the print system has accepted the whole job.
// Throws ErroImpressao when there is no such printer, no default printer, or the print
// system refuses or cannot be reached.
// With an output file set (DefineArquivoSaidaImpressao) the bytes go to that file instead and
// no printer is asked for.
void ImprimeBruto(const QString& impressora, const QString& titulo, const QByteArray& bytes);

// Throws ErroImpressao when `impressora` (empty: the default printer) cannot take jobs; with
// an output file set, when that file cannot be written. Lets a document check its printer
// before it starts, as opening a report does.
void VerificaImpressora(const QString& impressora);

// Every following job of the process is written to `arquivo` instead of a printer: the first
// job replaces the file, later ones are appended, byte for byte (`--saida ARQUIVO` of the
// command line). An empty name restores the printers.
void DefineArquivoSaidaImpressao(const QString& arquivo);
QString ArquivoSaidaImpressao();
