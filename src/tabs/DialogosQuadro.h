#pragma once
// The dialogs the tab board opens live with their own subjects; each plugs itself in here.
// A command whose dialog is not plugged in stops where the dialog would open.
#include <QString>
#include <functional>

class TFrmMovMesas;

struct DialogosQuadro {
    // "Registrar Movimento": create the registration dialog for the board's layout (the
    // 800x600 board has its own), restart the on-screen keyboard, put `numero` in the tab
    // field, show it modally and destroy it, also when an error escapes it. The board
    // refreshes afterwards.
    std::function<void(TFrmMovMesas& quadro, const QString& numero)> registro;
    // "Cancelar Item": the cancellation dialog for quadro.sMesaSelecionada.
    std::function<void(TFrmMovMesas& quadro)> cancelamento;
    // Enter in the transfer list: the transfer of the current item.
    std::function<void(TFrmMovMesas& quadro)> transferencia;
    // The pop-up entry "Registrar nova sequencia de comandas".
    std::function<void(TFrmMovMesas& quadro)> novaSequencia;
};

// The process-wide set (empty until the modules plug in).
DialogosQuadro& DialogosDoQuadro();
