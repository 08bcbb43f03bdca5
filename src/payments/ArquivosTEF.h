#pragma once
// The files of the card-payment exchange: names found without regard to case (the manager and
// the Windows habits of the installation write them in any case), the record lines of requests
// and answers, and waits that let the program's events run.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tef {

// A path of the settings as this file system takes it (backslashes are separators off Windows).
QString CaminhoLocal(const QString& caminho);
// The entry of `pasta` named `nome` whatever its case; `pasta`/`nome` when there is none.
QString Arquivo(const QString& pasta, const QString& nome);
bool Existe(const QString& pasta, const QString& nome);
// Deletes the file when it is there, whatever the case of its name.
void Apaga(const QString& pasta, const QString& nome);
// Pauses `ms` milliseconds while the program's events run.
void Espera(int ms);
// Looks for the file every `passoMs` until it is there or `limiteMs` have gone by.
bool EsperaArquivo(const QString& pasta, const QString& nome, qint64 limiteMs, int passoMs);

// A request is written under "IntPos.tmp" and then moved to "IntPos.001", so that the manager
// never reads half of one. False (with the reason) when it could not be written.
bool GravaTemporaria(const QString& pastaReq, const QString& texto, QString* erro = nullptr);
// The move; a request left there by a manager that never took it is replaced (the rename would
// fail over it).
void Publica(const QString& pastaReq);

// Requests and answers are text in the workstation's ANSI code page.
QByteArray ParaArquivo(const QString& texto);
QString DeArquivo(const QByteArray& bytes);

// An answer larger than this is not a manager's answer: it is refused unread.
constexpr qint64 TamanhoMaximoResposta = 1024 * 1024;

// One line "FFF-III = valor": field and index as numbers (-1 when they are not), and the value,
// everything from the 11th character on.
struct Linha {
    int campo = -1;
    int indice = -1;
    QString valor;
    QString texto;   // the whole line, as it stands
};
Linha LeLinha(const QString& texto);
// The lines of a file's text, without their line breaks (CR LF or LF).
QStringList Linhas(const QString& texto);

// Writes a request line by line: "FFF-III = valor" and CR LF.
class Requisicao {
public:
    Requisicao& campo(int numero, int indice, const QString& valor);
    // Appends lines copied from another file, as they are.
    Requisicao& bruto(const QString& texto);
    // "999-999 = 0" and one line break.
    Requisicao& fecha();
    const QString& texto() const { return m_texto; }

private:
    QString m_texto;
};

} // namespace tef
