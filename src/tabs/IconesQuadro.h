#pragma once
// Images of the board's toolbar, drawn rather than shipped so they stay sharp at every size.
#include <QIcon>

enum class IconeQuadro { Registrar, Cancelar, Transferir, Atualizar, Encerrar };

QIcon IconeDoQuadro(IconeQuadro qual);
