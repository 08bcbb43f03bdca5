#pragma once
// The program's boxes as Qt shows them.
#include "Dialogos.h"

class DialogosQt final : public Dialogos {
public:
    RespostaDialogo mensagem(IconeDialogo, const QString&, const QString&, BotoesDialogo,
                             RespostaDialogo) override;
    bool entrada(const QString& titulo, const QString& rotulo, QString& valor) override;
};

// Makes the Qt boxes the default service of ServicoDialogos().
void InstalaDialogosQt();
