/*
 * Holds the single process-wide DialogosQuadro, created on first use.
 */
#include "DialogosQuadro.h"

DialogosQuadro& DialogosDoQuadro()
{
    static DialogosQuadro dialogos;
    return dialogos;
}
