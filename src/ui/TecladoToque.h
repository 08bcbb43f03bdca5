#pragma once
// A keyboard drawn inside a window, for touch screens: its keys never take the focus, and
// each one types into whatever control has it.
#include <QWidget>

class TecladoToque : public QWidget {
    Q_OBJECT
public:
    explicit TecladoToque(QWidget* parent = nullptr);

private:
    void tecla(int codigo, const QString& texto);
};
