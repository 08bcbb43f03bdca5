#pragma once
// The on-screen keyboard of the tab windows: the touch keyboard's letters and digits, plus a
// row of the accented letters that Portuguese menus are full of (a waiter looks for "CAFÉ" or
// "FEIJÃO", and the search compares letters as typed). No key takes the focus: each one types
// into the control that has it, as a physical key would, so the window's own key handling
// (Enter in a field, for one) sees it too.
#include <QWidget>

class QAbstractButton;
class TecladoToque;

class TecladoTela : public QWidget {
    Q_OBJECT
public:
    explicit TecladoTela(QWidget* parent = nullptr);

    TecladoToque* teclado() const { return m_teclado; }
    // The key button labelled `rotulo` ("A", "É", "Enter", "Espaço", "⌫"), or nullptr.
    QAbstractButton* tecla(const QString& rotulo) const;

    // Accented capitals on the extra row, in the order shown.
    static const QString Acentuadas;

private:
    void digita(const QString& texto);

    TecladoToque* m_teclado;
};
