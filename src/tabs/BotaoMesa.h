#pragma once
// A tab button of the board: a large flat key on the black panel. Its caption colour is the
// palette's ButtonText, which the board sets on every fill.
#include <QAbstractButton>

class BotaoMesa : public QAbstractButton {
    Q_OBJECT
public:
    explicit BotaoMesa(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
};
