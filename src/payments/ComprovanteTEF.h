#pragma once
// The payment receipt printed from the local copy of an approved answer.
class TFuncoesPAF;

// Takes again, from the local copy of card `controle`, the answer's values that decide how its
// receipt is printed (gImprimeCampo29, gLinhaCorte, gQuantLinhas), for a process that did not
// read the answer itself (the command line). False when there is no local copy.
bool RetomaComprovanteTEF(TFuncoesPAF& p, int controle);
