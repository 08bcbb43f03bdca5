#pragma once
// The document exchanged with the promotions service, shown read-only for the support staff.
#include "FrmPadrao.h"

class QPlainTextEdit;
class QPushButton;

class TFrmJsonScantech : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TFrmJsonScantech(const QString& texto, QWidget* parent = nullptr);

    QPlainTextEdit* MemoDados;
    QPushButton* BtnFechar;
};

// Shows the document modally; the window is made for this showing and destroyed after it.
void MostraJsonScantech(const QString& texto, QWidget* parent = nullptr);
