// simscantech: a stand-in for the promotions service on 127.0.0.1.
//
//   simscantech [--porta N] [--usuario U --senha S] [--registro ARQUIVO]
//               [--status-movimientos N] [--status-cierres N] [--status-promociones N]
//               [--promociones ARQUIVO | --gerar N:K] [--atraso MS] [--corpo-quebrado]
//
// Prints "porta N" once it listens (port 0, the default, takes a free one). Requests with other
// credentials get 401, unknown paths 404. Each request is appended to the record file as one
// JSON line: method, path, query, the path's segments, the headers the service reads, whether
// the credentials matched, the user and the body. The password itself is never recorded.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Port 0 lets the system choose; every status defaults to 200; gerarN 0 produces an empty results
// list.
struct Opcoes {
    int porta = 0;
    std::string usuario, senha, registro, promociones;
    int statusMovimientos = 200, statusCierres = 200, statusPromociones = 200;
    int gerarN = 0, gerarK = 0;
    int atrasoMs = 0;
    bool corpoQuebrado = false;
};

std::string base64Decodifica(const std::string& in)
{
    static const std::string tabela = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // bits starts at -8, so a byte comes out once 8 bits are pending: four characters give three
    // bytes, with bits at 4, 2 and 0 after characters two, three and four.
    int val = 0, bits = -8;
    for (const unsigned char c : in) {
        const auto p = tabela.find(static_cast<char>(c));
        // Stops at the first character outside the table, such as '=' padding, keeping the bytes
        // decoded so far.
        if (p == std::string::npos)
            break;
        val = (val << 6) + static_cast<int>(p);
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<char>((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

// A promotions answer of n promotions with k condition items and one benefit item each.
std::string geraPromocoes(int n, int k)
{
    static const char* tipos[] = {"LLEVA_PAGA", "PRECIO_FIJO", "DESCUENTO_VARIABLE"};
    std::ostringstream s;
    s << "{\"total\":" << n << ",\"results\":[";
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            s << ',';
        s << "{\"id\":" << i << ",\"titulo\":\"PROMO " << i << "\",\"descripcion\":\"Promocao " << i
          << "\",\"tipo\":\"" << tipos[i % 3] << "\",\"autor\":{\"descripcion\":\"Fornecedor\"},"
          << "\"detalles\":{\"condiciones\":{\"items\":[";
        for (int j = 0; j < k; ++j) {
            if (j > 0)
                s << ',';
            // Barcode is 7890000000000 + i*100 + j, e.g. i=2, j=3 gives 7890000000203; barcodes
            // stay distinct while k is at most 100. Quantities cycle 1, 2, 3.
            s << "{\"cantidad\":" << (j % 3 + 1) << ",\"articulos\":[{\"codigoBarras\":\"" << (7890000000000LL + i * 100LL + j)
              << "\",\"nombre\":\"ITEM " << j << "\"}]}";
        }
        // The benefit item reuses the barcode of condition item j=0.
        s << "]},\"beneficios\":{\"items\":[{\"articulos\":[{\"codigoBarras\":\"" << (7890000000000LL + i * 100LL)
          << "\",\"nombre\":\"ITEM 0\"}]}]},\"precio\":10.0,\"descuento\":10.0,\"paga\":2},"
          << "\"vigenciaDesde\":\"2020-01-01T00:00:00\",\"vigenciaHasta\":\"2099-12-31T00:00:00\","
          << "\"limitePromocionesPorTicket\":0}";
    }
    s << "]}";
    return s.str();
}

int inteiro(const char* t)
{
    try {
        // std::stoi accepts a numeric prefix ("12ab" gives 12); text without digits or out of
        // range exits with status 2.
        return std::stoi(t);
    } catch (...) {
        std::cerr << "simscantech: número inválido: " << t << '\n';
        std::exit(2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Opcoes o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the next argument by advancing i; an option at the end of the line exits with
        // status 2.
        const auto valor = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "simscantech: falta o valor de " << a << '\n';
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--porta") o.porta = inteiro(valor());
        else if (a == "--usuario") o.usuario = valor();
        else if (a == "--senha") o.senha = valor();
        else if (a == "--registro") o.registro = valor();
        else if (a == "--promociones") o.promociones = valor();
        else if (a == "--status-movimientos") o.statusMovimientos = inteiro(valor());
        else if (a == "--status-cierres") o.statusCierres = inteiro(valor());
        else if (a == "--status-promociones") o.statusPromociones = inteiro(valor());
        else if (a == "--atraso") o.atrasoMs = inteiro(valor());
        else if (a == "--corpo-quebrado") o.corpoQuebrado = true;
        else if (a == "--gerar") {
            const std::string v = valor();
            const auto p = v.find(':');
            o.gerarN = inteiro(v.substr(0, p).c_str());
            // "--gerar 5" without a colon means one condition item; "5:3" gives N=5, K=3.
            o.gerarK = p == std::string::npos ? 1 : inteiro(v.substr(p + 1).c_str());
        } else {
            std::cerr << "simscantech: opção desconhecida: " << a << '\n';
            return 2;
        }
    }

    std::string corpoPromocoes;
    // A file given with --promociones is served byte for byte; otherwise the generated body is
    // used, even for N=0.
    if (!o.promociones.empty()) {
        std::ifstream f(o.promociones, std::ios::binary);
        if (!f) {
            std::cerr << "simscantech: não foi possível ler " << o.promociones << '\n';
            return 2;
        }
        std::ostringstream s;
        s << f.rdbuf();
        corpoPromocoes = s.str();
    } else {
        corpoPromocoes = geraPromocoes(o.gerarN, o.gerarK);
    }
    // Halving the body leaves JSON that cannot be parsed; this applies to a file's content too.
    if (o.corpoQuebrado)
        corpoPromocoes = corpoPromocoes.substr(0, corpoPromocoes.size() / 2);

    // The server can run handlers on several threads, so writes to the record file are serialized.
    std::mutex trava;
    std::ofstream registro;
    if (!o.registro.empty())
        registro.open(o.registro, std::ios::app);

    httplib::Server servidor;
    const auto atende = [&](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json r;
        r["metodo"] = req.method;
        r["caminho"] = req.path;
        r["estado"] = req.has_param("estado") ? req.get_param_value("estado") : "";
        for (const char* h : {"backend-version", "pdv-version", "Accept", "Accept-Charset", "Content-Type"})
            r["cabecalhos"][h] = req.get_header_value(h);
        const std::string auth = req.get_header_value("Authorization");
        std::string usuario, senha;
        // Only the Basic scheme is read; the pair is split at the first colon, so the password may
        // contain colons, and without a colon it is empty.
        if (auth.rfind("Basic ", 0) == 0) {
            const std::string par = base64Decodifica(auth.substr(6));
            const auto p = par.find(':');
            usuario = par.substr(0, p);
            senha = p == std::string::npos ? "" : par.substr(p + 1);
        }
        // A request without a Basic header is never authenticated; with no --usuario or --senha,
        // credentials that decode to empty values match.
        const bool autenticado = auth.rfind("Basic ", 0) == 0 && usuario == o.usuario && senha == o.senha;
        r["autenticado"] = autenticado;
        r["usuario"] = usuario;
        r["corpo"] = req.body;

        static const std::regex movimento(
            "^/api-minoristas/api/v2/minoristas/([^/]+)/locales/([^/]+)/cajas/([^/]+)/(movimientos|cierresDiarios)$");
        static const std::regex promocoes("^/pmkt-rest-api/minoristas/([^/]+)/locales/([^/]+)/promocionesConLimitePorTicket$");
        std::smatch m;
        int status = 404;
        std::string corpo = "{\"mensaje\":\"no encontrado\"}";
        // Method and path must both match: a GET on a movement path gets 404.
        if (req.method == "POST" && std::regex_match(req.path, m, movimento)) {
            r["segmentos"] = {m[1].str(), m[2].str(), m[3].str()};
            r["endpoint"] = m[4].str();
            // cierresDiarios uses its own status.
            status = m[4].str() == "movimientos" ? o.statusMovimientos : o.statusCierres;
            corpo = status == 200 ? "{\"mensaje\":\"ok\"}" : "{\"mensaje\":\"error\"}";
        } else if (req.method == "GET" && std::regex_match(req.path, m, promocoes)) {
            r["segmentos"] = {m[1].str(), m[2].str()};
            r["endpoint"] = "promociones";
            status = o.statusPromociones;
            corpo = status == 200 ? corpoPromocoes : "Internal Server Error";
        }
        // 401 replaces every other status, 404 included, so a request with wrong credentials never
        // learns whether the path exists.
        if (!autenticado) {
            status = 401;
            corpo = "Unauthorized";
        }
        // The record is written before the delay, so the request appears even if the client gives
        // up waiting.
        r["status"] = status;
        {
            std::lock_guard<std::mutex> g(trava);
            if (registro) {
                registro << r.dump() << '\n';
                registro.flush();
            }
        }
        if (o.atrasoMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(o.atrasoMs));
        res.status = status;
        res.set_content(corpo, status == 401 ? "text/plain" : "application/json");
    };
    // Answers go uncompressed: compressing a large answer takes the library seconds, and the
    // time an answer takes is the test's to choose (--atraso).
    servidor.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // Removing Accept-Encoding before routing keeps the library from compressing the answer.
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    servidor.Get(".*", atende);
    servidor.Post(".*", atende);

    // A fixed port either binds or gives -1; port 0 takes whatever bind_to_any_port returns.
    const int porta = o.porta > 0 ? (servidor.bind_to_port("127.0.0.1", o.porta) ? o.porta : -1)
                                  : servidor.bind_to_any_port("127.0.0.1");
    if (porta <= 0) {
        std::cerr << "simscantech: não foi possível abrir a porta\n";
        return 1;
    }
    // std::endl flushes, so a process reading the output sees the port as soon as it is ready.
    std::cout << "porta " << porta << std::endl;
    // Blocks serving requests until the server stops.
    return servidor.listen_after_bind() ? 0 : 1;
}
