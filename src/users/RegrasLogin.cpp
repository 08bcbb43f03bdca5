/*
 * Checks a login against USUARIOS with one query, turns the result into the text a refusal shows,
 * and finds the company a session works for. VerificaLogin reports an inactive user as Desativado
 * before it looks at the password, while an unknown name and a wrong password both stay Invalido
 * and so show the same message.
 */
#include "RegrasLogin.h"

#include "Conexao.h"
#include "Instalacao.h"

#include <QSqlQuery>

namespace {
const QString kUsuario = QStringLiteral(
    "select usuarios.id, usuarios.senha, usuarios.ativo, usuarios.id_funcionario from usuarios\n"
    "where upper(usuarios.usuario) = :pUsuario");
}

ResultadoLogin VerificaLogin(ConexaoBD& conexao, const QString& usuario, const QString& senha)
{
    using S = ResultadoLogin::Situacao;
    ResultadoLogin r;
    QSqlQuery& q = conexao.executa(kUsuario, {{QStringLiteral("pUsuario"), usuario.toUpper()}});
    // With several matches only the first row returned is checked; no match leaves the default
    // Invalido.
    if (!q.next()) {
        q.finish();
        return r;
    }
    const int id = q.value(0).toInt();
    const QString guardada = q.value(1).toString();
    const bool ativo = q.value(2).toString().trimmed() != QLatin1String("F");   // CHAR(1) comes padded
    const int funcionario = q.value(3).toInt();
    q.finish();
    if (!ativo) {
        r.situacao = S::Desativado;
        return r;
    }
    if (Instalacao::Le().EmbaralhaFiscal(senha) != guardada)
        return r;
    r.situacao = S::Aceito;
    r.idUsuario = id;
    r.idFuncionario = funcionario;
    return r;
}

QString MensagemLogin(const ResultadoLogin& r)
{
    switch (r.situacao) {
    case ResultadoLogin::Situacao::Aceito: return {};
    case ResultadoLogin::Situacao::Desativado: return QStringLiteral("Usuário Desativado. verifique!!!");
    case ResultadoLogin::Situacao::Invalido: return QStringLiteral("Usuário ou senha inválidos. Verifique!!!");
    }
    return {};
}

int EmpresaDoLogin(ConexaoBD& conexao)
{
    QSqlQuery& q = conexao.executa(QStringLiteral("select empresa.id from empresa"));
    int id = 0;
    // Each row overwrites the last, so the final row returned wins; with no order by, the database
    // decides which that is.
    while (q.next())
        id = q.value(0).toInt();
    q.finish();
    return id;
}
