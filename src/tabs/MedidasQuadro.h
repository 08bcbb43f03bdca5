#pragma once
// What changes from one layout of the tab board to another, for the files of the board.
#include "TFrmMovMesas.h"

#include <QApplication>
#include <QFont>
#include <QSize>
#include <QString>

namespace quadro {

struct Medidas {
    QSize janela;               // designed client area
    bool preencheTela;          // fills the screen's work area instead
    QSize botaoMesa;
    int fonteMesa;              // pixels, bold
    int alturaBarra;
    QSize botaoBarra;
    int larguraEncerrar;
    int icone;                  // toolbar image size
    bool imagemAcima;           // large image above the caption
    int fonteJanela;
    int fonteBarra;
    int fonteItens;             // item list
    int fonteLista;             // transfer list
    QString legendaRegistrar;
    QString legendaAtualiza;
};

inline const Medidas& medidasDe(TFrmMovMesas::Leiaute l)
{
    static const Medidas desktop{{1010, 680}, true, {142, 57}, 13, 41, {198, 34}, 198, 22, false,
                                 13, 13, 13, 15,
                                 QStringLiteral("Registrar Movimento"), QStringLiteral("Atualiza Comandas")};
    static const Medidas tablet{{1010, 680}, true, {142, 68}, 19, 162, {198, 156}, 198, 96, true,
                                16, 15, 16, 24,
                                QStringLiteral("Registrar Movimento"), QStringLiteral("Atualiza Comandas")};
    static const Medidas tablet86{{800, 600}, false, {115, 68}, 19, 155, {157, 151}, 149, 84, true,
                                  14, 14, 13, 19,
                                  QStringLiteral("Registrar Movto"), QStringLiteral("Atualiza")};
    switch (l) {
    case TFrmMovMesas::Leiaute::Desktop: return desktop;
    case TFrmMovMesas::Leiaute::Tablet: return tablet;
    case TFrmMovMesas::Leiaute::Tablet86: return tablet86;
    }
    return desktop;
}

inline QFont fontePixels(int pixels, bool negrito)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

} // namespace quadro
