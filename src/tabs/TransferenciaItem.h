#pragma once
// Moving an item from the tab shown on the board to another open tab, and plugging the
// cancellation, transfer and new-sequence commands into the board.
class ConjuntoDados;
class TFrmMovMesas;

// Enter in the board's transfer list. The item is the current row of the item list, the
// source the tab that holds it, the destination the open tab of the number the list shows;
// the move itself is TransfereItemComanda. Refusals leave
// the transfer panel open on the list; a finished or declined transfer hides it and refreshes
// the board.
void TransfereItem(TFrmMovMesas& quadro);

// Plugs "Cancelar Item", the transfer and "Registrar nova sequencia de comandas" into the
// board (DialogosDoQuadro). Called once at start, before any board opens.
void InstalaDialogosCancelamentoTransferencia();
