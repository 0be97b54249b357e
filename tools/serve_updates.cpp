// quirkvale-serve: a small static web server for the update folder, so that a
// development build can update from http://127.0.0.1:8080/.
//
//   quirkvale-serve [--root DIR] [--host ADDR] [--port N] [--quiet]
//
// Files only: a run of slashes counts as one, folders are never listed, and
// no path leaves the root.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Defaults used when an option is absent; parse overwrites them in place, and a repeated option
// keeps its last value.
struct Settings {
    std::string root = ".";
    std::string host = "127.0.0.1";
    int port = 8080;
    bool quiet = false;
};

void usage()
{
    std::fputs("usage: quirkvale-serve [--root DIR] [--host ADDR] [--port N] [--quiet]\n", stderr);
}

// Walks the arguments once. value() takes the following argument as the option's value and moves i
// past it, failing when none is left. An unknown argument or a value-taking option at the end
// makes the whole parse fail.
bool parse(int argc, char **argv, Settings &s)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--quiet") {
            s.quiet = true;
        } else if (a == "--root") {
            if (!value(s.root))
                return false;
        } else if (a == "--host") {
            if (!value(s.host))
                return false;
        } else if (a == "--port") {
            if (!value(v))
                return false;
            // atoi gives 0 for text that is not a number, so "--port abc" fails the range check
            // just as "--port 70000" does.
            s.port = std::atoi(v.c_str());
            if (s.port <= 0 || s.port > 65535)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The decoded request path as folder components, or nothing when a component
// would step outside the root.
bool components(const std::string &path, std::vector<std::string> &out)
{
    // Splits on '/' only: for "/a//b/c.txt" the empty pieces are skipped and out gets a, b and
    // c.txt. A path with no non-empty piece, such as "/", returns false and gets a 404.
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/')) {
        if (part.empty())
            continue;  // "//" is one slash
        if (part == "." || part == ".." || part.find('\\') != std::string::npos ||
            part.find('\0') != std::string::npos)
            return false;
        out.push_back(part);
    }
    return !out.empty();
}

std::string contentType(const fs::path &file)
{
    // The extension is compared case-sensitively, so "README.TXT" is sent as
    // application/octet-stream.
    const std::string ext = file.extension().string();
    if (ext == ".txt" || ext == ".ini")
        return "text/plain; charset=windows-1251";
    return "application/octet-stream";
}

}  // namespace

int main(int argc, char **argv)
{
    Settings settings;
    if (!parse(argc, argv, settings)) {
        usage();
        return 2;
    }
    std::error_code ec;
    // The root is resolved once here, and each requested file's resolved path is later compared
    // against this resolved form.
    const fs::path root = fs::canonical(settings.root, ec);
    if (ec || !fs::is_directory(root)) {
        std::fprintf(stderr, "quirkvale-serve: no folder %s\n", settings.root.c_str());
        return 1;
    }

    httplib::Server server;
    server.set_keep_alive_max_count(100000);
    server.set_tcp_nodelay(true);
    // One handler serves every GET target. The parts are appended under the root and the result is
    // resolved again, following links. The file is served only when resolving succeeded, it is a
    // regular file, and its path relative to the root does not begin with "..".
    server.Get(".*", [&](const httplib::Request &req, httplib::Response &res) {
        std::vector<std::string> parts;
        fs::path file = root;
        bool found = components(req.path, parts);
        if (found) {
            for (const std::string &p : parts)
                file /= fs::u8path(p);
            std::error_code e;
            const fs::path real = fs::canonical(file, e);
            // A link may not lead outside the root either.
            const auto rel = real.lexically_relative(root);
            found = !e && fs::is_regular_file(real, e) && !rel.empty() &&
                    rel.begin()->string() != "..";
            file = real;
        }
        if (!found) {
            res.status = 404;
            res.set_content("Not found\n", "text/plain");
        } else {
            // The whole file is read into memory before it is sent.
            std::ifstream in(file, std::ios::binary);
            std::ostringstream body;
            body << in.rdbuf();
            res.status = 200;
            res.set_content(body.str(), contentType(file).c_str());
        }
        // Logs one line per request, such as "GET /a.txt 200".
        if (!settings.quiet)
            std::printf("%s %s %d\n", req.method.c_str(), req.target.c_str(), res.status), std::fflush(stdout);
    });

    // Binding before listening lets a port that is taken be reported with exit code 1 before the
    // start message is printed.
    if (!server.bind_to_port(settings.host.c_str(), settings.port)) {
        std::fprintf(stderr, "quirkvale-serve: cannot listen on %s:%d\n", settings.host.c_str(),
                     settings.port);
        return 1;
    }
    if (!settings.quiet)
        std::printf("Serving %s on http://%s:%d/\n", root.c_str(), settings.host.c_str(), settings.port),
            std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
