#pragma once
// The printing options every printing command of `caixa` shares, and the station it prints for.
//   --impressora NOME   a named printer instead of the station's
//   --fiscal            the fiscal-printer form (the station's MODELOECF)
//   --texto             the lines on standard output, nothing printed
//   --saida ARQUIVO     the job's exact bytes to the file instead of a printer
#include <QString>
#include <QStringList>
#include <functional>

struct Sessao;
class TFuncoesPAF;

struct OpcoesImpressao {
    QString impressora;          // meaningful when `temImpressora`
    bool temImpressora = false;
    bool fiscal = false;
    bool texto = false;
    QString saida;
};

// Takes the options named in `aceitas` ("--impressora", "--fiscal", "--texto", "--saida") out
// of `argumentos` and returns them; --saida is put into effect at once. Throws Recusa when an
// option lacks its value or two forms are asked together.
OpcoesImpressao ExtraiOpcoesImpressao(QStringList& argumentos, const QStringList& aceitas);

// The station file of the program folder, read once per process (the session keeps it).
TFuncoesPAF& EstacaoDaSessao(Sessao& sessao);

// Runs `imprime`, turning a printer failure into a refusal with its message (exit status 1).
void ImprimeOuRecusa(const std::function<void()>& imprime);
