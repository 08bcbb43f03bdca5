/*
 * Reads the promotions settings: the request deadline comes from the station's ini file, and the
 * promotions part of the company's settings comes from its empresa and config rows.
 */
#include "ConjuntoDados.h"
#include "IniArquivo.h"
#include "ServicoScantech.h"
#include "TFuncoesPAF.h"

int TempoLimiteScantechEstacao()
{
    const IniArquivo ini(TFuncoesPAF::ArquivoEstacao());
    const int segundos = ini.LeInteiro(QStringLiteral("SCANTECH"), QStringLiteral("TEMPOLIMITE"), 15);
    // Seconds outside 1..3600 fall back to 15, so 0 or 7200 give 15000 ms and 30 gives 30000.
    return (segundos > 0 && segundos <= 3600 ? segundos : 15) * 1000;
}

ConfigPromocoes LeConfigPromocoes(ConexaoBD& dados, int idEmpresa)
{
    ConjuntoDados empresa(&dados), config(&dados);
    empresa.defineSql(QStringLiteral("select * from empresa e\nwhere e.id = :pID"));
    empresa.defineParametro(QStringLiteral("pID"), idEmpresa);
    empresa.abre();
    config.defineSql(QStringLiteral("select * from config c\nwhere c.id_empresa = :pID"));
    config.defineParametro(QStringLiteral("pID"), idEmpresa);
    config.abre();
    ConfigEmpresa globais;
    ConfigPedidos pedidos;
    ConfigNFe nfe;
    ConfigPagamentos pagamentos;
    ConfigPromocoes promocoes;
    // LeConfigEmpresa fills every settings group, but only the promotions group is returned.
    LeConfigEmpresa(empresa, config, globais, pedidos, nfe, pagamentos, promocoes);
    return promocoes;
}
