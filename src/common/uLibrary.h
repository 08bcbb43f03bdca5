#pragma once
// The shared routines every module and window uses: text, numbers, dates, the
// workstation, message boxes, the wait window and the dated error log. No widget here:
// the windows' own helpers live in the window layer (Janelas.h).
#include <QDate>
#include <QDateTime>
#include <QString>

// ---- Text (Texto.cpp) ----

// Only the digits 0-9 of the text, in order.
QString SomenteNumeros(const QString& texto);
// The text without & . , - / \ ( ) ´ ` ^ ~ " ª º ¹ ² { } [ ] ? ;
QString RemoveCaracteres(const QString& texto);
// Trimmed text with "0" on the left up to `largura`; a longer text comes back whole.
QString ZerosEsquerda(const QString& texto, int largura);
// Pads with spaces to `largura`: lado 0 on the left, 1 on the right, anything else untouched.
QString PreencheEspacos(const QString& texto, int lado, int largura);
// As PreencheEspacos with "_".
QString PreencheSublinhado(const QString& texto, int lado, int largura);
QString SubstituiCaractere(const QString& texto, QChar caractere, const QString& substituto);
QString TrocaVirgulaPorPonto(const QString& texto);
// `valor` with `decimais` decimals and the regional decimal comma, spaces on the left up to `largura`.
QString FormataValor(int largura, int decimais, double valor);
// XOR of the low byte of every character with `chave`; its own inverse for codes below 256.
QString EmbaralhaTexto(const QString& texto, quint8 chave);
// Full name of a Brazilian state from its upper-case code; empty for an unknown code.
QString NomeEstado(const QString& uf);

// ---- Numbers (Numeros.cpp) ----

// ABNT NBR 5891 rounding to `decimais`. A remainder that is exactly half a unit of the last
// kept digit (within 0.00001 of that unit, to absorb binary noise) rounds to the even digit:
// 2.345 -> 2.34, 2.355 -> 2.36; anything beyond the tolerance goes to the nearer neighbour.
// The result carries at most 4 decimals (the fixed-point type the callers store).
double Arredonda(int decimais, double valor);
// `valor` written with `decimais` decimals (ties away from zero) and read back, 4-decimal fixed point.
double ArredondaMoeda(int decimais, double valor);
// "P": (100 + x) / 100; "N": (100 - x) / 100; anything else 0.
double FatorPercentual(const QString& tipo, double percentual);

// ---- Dates (Datas.cpp) ----

// Day zero of the date-time scale: time-of-day values live on this date.
QDate DiaZero();
// Today at midnight, from the workstation clock.
QDateTime DataAtual();
// The current time of day on DiaZero().
QDateTime HoraAtual();
// The same time of day on the last day of the month of `data`.
QDateTime UltimoDiaMes(const QDateTime& data);
bool AnoBissexto(const QDateTime& data);

// ---- Workstation (Sistema.cpp) ----

// First IPv4 address of an active, non-loopback interface; "127.0.0.1" when there is none.
QString RetornaIPLocal();
// Version of the running executable: major.minor.release.build.
QString VersaoArquivo();

// ---- Validation (Validacoes.cpp) ----

bool ValidaEAN13(const QString& codigo);
bool ValidaEmail(const QString& endereco);

// ---- Message boxes (Mensagens.cpp), always through ServicoDialogos() ----

// Yes/No question titled "Confirmação"; Enter answers Yes when `simPrimeiro`, No otherwise.
bool Confirma(const QString& mensagem, bool simPrimeiro);
void Aviso(const QString& titulo, const QString& mensagem);
void Informacao(const QString& titulo, const QString& mensagem);
void Erro(const QString& titulo, const QString& mensagem);

// ---- Wait window (ServicosTela.cpp; shown by the window layer) ----

// Shows (with `mensagem` in its bottom panel) or removes the single wait window,
// then lets pending window messages run so it is drawn or gone before long work goes on.
// Does nothing in a program without a screen.
void MostraAguarde(bool exibe, const QString& mensagem = {});

// ---- Error logs (LogErro.cpp) ----

// Whether failures caught by the shared routines are shown (true) or only logged (false).
extern bool ExibeMensagens;

// Root of the dated logs: C:\nfce\exec\log\ on Windows; elsewhere <program folder>/log/.
QString PastaLogDatado();
// Moves the root (tests); an empty text restores the default.
void DefinePastaLogDatado(const QString& pasta);
// Appends a "Rotina"/"Falha" pair to today's log of `area`. Never fails out loud.
void GravaLogErro(const QString& area, const QString& rotina, const QString& falha);
