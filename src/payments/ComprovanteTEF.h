#pragma once
// The payment receipt printed from the local copy of an approved answer.
#include <QList>
#include <QString>
#include <QStringList>

class TFuncoesPAF;

// One step of printing a receipt: a line (an empty text is an empty line), or the point where
// the operator is asked to tear off the first via.
struct PassoComprovanteTEF {
    enum class Tipo { Linha, Destaque };
    Tipo tipo = Tipo::Linha;
    QString texto;
    bool operator==(const PassoComprovanteTEF& o) const { return tipo == o.tipo && texto == o.texto; }
};

// The steps of `copias` copies of the receipt whose local copy holds `linhas`: the 029 lines (when
// the answer said to print them) and the 711, 713 and 715 lines without double quotes, the empty
// lines of the 714 lines and of the dedicated installation's cut line. On the fiscal printer
// (`fiscal`) the second via of a single-via receipt starts with an empty line, and every empty
// line that separates vias asks the operator to tear off the first one.
QList<PassoComprovanteTEF> PassosComprovanteTEF(const TFuncoesPAF& p, const QStringList& linhas, int copias, bool fiscal);

// Takes again, from the local copy of card `controle`, the answer's values that decide how its
// receipt is printed (gImprimeCampo29, gLinhaCorte, gQuantLinhas), for a process that did not
// read the answer itself (the command line). False when there is no local copy.
bool RetomaComprovanteTEF(TFuncoesPAF& p, int controle);
