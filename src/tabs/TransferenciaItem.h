#pragma once
// Moving an item from the tab shown on the board to another open tab, and plugging the
// cancellation, transfer and new-sequence commands into the board.
class ConjuntoDados;
class TFrmMovMesas;

// Enter in the board's transfer list. The item is the current row of the item list, the
// source its tab, the destination the open tab of the number the list shows. Refusals leave
// the transfer panel open on the list; a finished or declined transfer hides it and refreshes
// the board.
void TransfereItem(TFrmMovMesas& quadro);

// GravaAlteracoes, tried once more when the first try fails: a row another station was
// writing at that moment is free by then. False when nothing was written (the change log is
// kept for the caller to discard).
bool GravaComNovaTentativa(ConjuntoDados& dados);

// Plugs "Cancelar Item", the transfer and "Registrar nova sequencia de comandas" into the
// board (DialogosDoQuadro). Called once at start, before any board opens.
void InstalaDialogosCancelamentoTransferencia();
