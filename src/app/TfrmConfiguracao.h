#pragma once
// The station's configuration dialog. For now it only shows its caption; its pages come
// with the configuration work.
#include "FrmPadrao.h"

class TfrmConfiguracao : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TfrmConfiguracao(QWidget* parent = nullptr);
};
