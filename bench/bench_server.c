// SPDX-License-Identifier: GPL-3.0-or-later
// The translation service as the request benchmarks see it: an HTTPS server
// on 127.0.0.1 that answers every POST at once, one request per connection,
// and costs as little as a server can, so that the clients' own cost is what
// the figures show.
//
//   bench_server CERT KEY SMALL LARGE FORMS TICKETS [DELAY_MS]
//
// POST /small and POST /large are answered 200 with the bytes of the files
// SMALL and LARGE as "text/plain; charset=utf-8". The first body received on
// each path is kept in FORMS/small.form and FORMS/large.form, so that the
// other clients post exactly the program's bytes. GET /stats answers, as
// JSON, the requests served, the server's own processor time and the TLS
// versions and ciphers negotiated since the last /stats. TICKETS is the
// number of TLS 1.3 session tickets sent after each handshake: most servers
// send some; with none, nothing comes between the handshake and the answer.
//
// Without DELAY_MS it serves one connection after the other, since those
// clients are sequential. With it, as a service that takes its time to
// translate, it answers each POST DELAY_MS milliseconds after the request
// came, serving every connection at once in a thread of its own, and /stats
// also tells the most requests it held at the same time. It prints
// "PORT <n>" once it listens.
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

struct Buffer {
    char* data;
    size_t size;
};

struct Request {
    char method[8];
    char path[64];
    struct Buffer body;
};

enum { kMaxHead = 65536, kMaxProtocols = 8 };

static struct {
    pthread_mutex_t lock;
    long inFlight;
    long peakInFlight;
    long requests;
    double cpuStart;
    int protocolCount;
    char protocols[kMaxProtocols][96];
    long protocolRequests[kMaxProtocols];
} stats;

static void die(const char* what) {
    fprintf(stderr, "bench_server: %s\n", what);
    ERR_print_errors_fp(stderr);
    exit(1);
}

static struct Buffer readFile(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file || fseek(file, 0, SEEK_END) != 0)
        die(path);
    const long size = ftell(file);
    struct Buffer buffer = {malloc((size_t)size + 1), (size_t)size};
    rewind(file);
    if (size < 0 || !buffer.data || fread(buffer.data, 1, (size_t)size, file) != (size_t)size)
        die(path);
    fclose(file);
    return buffer;
}

static double cpuSeconds(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

static int writeAll(SSL* ssl, const char* data, size_t size) {
    while (size > 0) {
        const int chunk = size > (1u << 30) ? 1 << 30 : (int)size;
        const int written = SSL_write(ssl, data, chunk);
        if (written <= 0)
            return 0;
        data += written;
        size -= (size_t)written;
    }
    return 1;
}

static int answer(SSL* ssl, int status, const char* type, const char* body, size_t size) {
    char head[256];
    const int length = snprintf(head, sizeof head,
                                "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\n"
                                "Connection: close\r\n\r\n",
                                status, status == 200 ? "OK" : "Not Found", type, size);
    if (size < 65536) { // one record for a short answer, as a server would send it
        char* whole = malloc((size_t)length + size);
        if (!whole)
            return 0;
        memcpy(whole, head, (size_t)length);
        if (size)
            memcpy(whole + length, body, size);
        const int ok = writeAll(ssl, whole, (size_t)length + size);
        free(whole);
        return ok;
    }
    return writeAll(ssl, head, (size_t)length) && writeAll(ssl, body, size);
}

// One buffer for every body, kept and touched in advance: on some machines
// memory touched for the first time costs more than the rest of the server's
// work, and the first client would pay for it.
static struct Buffer sharedBodies;

static int reserveBodies(struct Buffer* bodies, size_t size) {
    if (bodies->size > size)
        return 1;
    free(bodies->data);
    bodies->data = malloc(size + 1);
    bodies->size = bodies->data ? size + 1 : 0;
    if (bodies->data)
        memset(bodies->data, 0, bodies->size);
    return bodies->data != NULL;
}

// The value of header `name` in `head` (lines after the first), or NULL.
static const char* header(const char* head, const char* name) {
    const size_t length = strlen(name);
    for (const char* line = strstr(head, "\r\n"); line; line = strstr(line + 2, "\r\n")) {
        if (strncasecmp(line + 2, name, length) == 0 && line[2 + length] == ':') {
            const char* value = line + 3 + length;
            while (*value == ' ' || *value == '\t')
                ++value;
            return value;
        }
    }
    return NULL;
}

// Reads one request into `head` and `bodies`; 0 when the client went away or
// sent something else.
static int readRequest(SSL* ssl, struct Request* request, char* head, struct Buffer* bodies) {
    size_t got = 0;
    char* end = NULL;
    while (!end) {
        if (got == kMaxHead)
            return 0;
        const int n = SSL_read(ssl, head + got, (int)(kMaxHead - got));
        if (n <= 0)
            return 0;
        got += (size_t)n;
        head[got] = '\0';
        end = strstr(head, "\r\n\r\n");
    }
    *end = '\0';
    const char* body = end + 4;
    const size_t already = got - (size_t)(body - head);
    if (sscanf(head, "%7s %63s", request->method, request->path) != 2)
        return 0;
    char* query = strchr(request->path, '?');
    if (query)
        *query = '\0';
    const char* lengthValue = header(head, "Content-Length");
    const size_t length = lengthValue ? strtoul(lengthValue, NULL, 10) : 0;
    if (already > length)
        return 0;
    if (!reserveBodies(bodies, length))
        return 0;
    request->body.data = bodies->data;
    request->body.size = length;
    memcpy(request->body.data, body, already);
    const char* expect = header(head, "Expect");
    if (already < length && expect && strncasecmp(expect, "100-continue", 12) == 0 &&
        !writeAll(ssl, "HTTP/1.1 100 Continue\r\n\r\n", 25))
        return 0;
    for (size_t at = already; at < length;) {
        const size_t want = length - at > (1u << 30) ? 1u << 30 : length - at;
        const int n = SSL_read(ssl, request->body.data + at, (int)want);
        if (n <= 0)
            return 0;
        at += (size_t)n;
    }
    return 1;
}

static void countProtocol(SSL* ssl) {
    char name[96];
    const int group = SSL_get_negotiated_group(ssl);
    snprintf(name, sizeof name, "%s %s %s%s", SSL_get_version(ssl), SSL_get_cipher_name(ssl),
             group ? OBJ_nid2sn(group & ~TLSEXT_nid_unknown) : "-",
             SSL_session_reused(ssl) ? " resumed" : "");
    for (int i = 0; i < stats.protocolCount; ++i) {
        if (strcmp(stats.protocols[i], name) == 0) {
            ++stats.protocolRequests[i];
            return;
        }
    }
    if (stats.protocolCount < kMaxProtocols) {
        strcpy(stats.protocols[stats.protocolCount], name);
        stats.protocolRequests[stats.protocolCount++] = 1;
    }
}

static int answerStats(SSL* ssl) {
    char json[1024];
    pthread_mutex_lock(&stats.lock);
    int at = snprintf(json, sizeof json,
                      "{\"requests\": %ld, \"cpu_seconds\": %.6f, \"peak_in_flight\": %ld, "
                      "\"protocols\": {",
                      stats.requests, cpuSeconds() - stats.cpuStart, stats.peakInFlight);
    for (int i = 0; i < stats.protocolCount; ++i)
        at += snprintf(json + at, sizeof json - (size_t)at, "%s\"%s\": %ld", i ? ", " : "",
                       stats.protocols[i], stats.protocolRequests[i]);
    at += snprintf(json + at, sizeof json - (size_t)at, "}}");
    stats.requests = 0;
    stats.protocolCount = 0;
    stats.peakInFlight = stats.inFlight;
    stats.cpuStart = cpuSeconds();
    pthread_mutex_unlock(&stats.lock);
    return answer(ssl, 200, "application/json", json, (size_t)at);
}

static void keepForm(const char* forms, const char* path, const struct Buffer* body) {
    char name[4096];
    snprintf(name, sizeof name, "%s/%s.form", forms, path + 1);
    if (access(name, F_OK) == 0)
        return;
    FILE* file = fopen(name, "wb");
    if (!file || fwrite(body->data, 1, body->size, file) != body->size || fclose(file) != 0)
        fprintf(stderr, "bench_server: cannot keep %s\n", name);
}

struct Served {
    SSL_CTX* context;
    int client;
    const struct Buffer* small;
    const struct Buffer* large;
    const char* forms;
    long delayMs;
};

static void changeInFlight(long change) {
    pthread_mutex_lock(&stats.lock);
    stats.inFlight += change;
    if (stats.inFlight > stats.peakInFlight)
        stats.peakInFlight = stats.inFlight;
    pthread_mutex_unlock(&stats.lock);
}

static void answerPost(SSL* ssl, const struct Served* served, const struct Request* request) {
    const struct Buffer* reply = request->path[1] == 's' ? served->small : served->large;
    pthread_mutex_lock(&stats.lock);
    keepForm(served->forms, request->path, &request->body);
    pthread_mutex_unlock(&stats.lock);
    if (served->delayMs > 0) {
        changeInFlight(1);
        const struct timespec pause = {served->delayMs / 1000, (served->delayMs % 1000) * 1000000};
        nanosleep(&pause, NULL);
        changeInFlight(-1);
    }
    if (answer(ssl, 200, "text/plain; charset=utf-8", reply->data, reply->size)) {
        pthread_mutex_lock(&stats.lock);
        ++stats.requests;
        countProtocol(ssl);
        pthread_mutex_unlock(&stats.lock);
    }
}

static void serve(const struct Served* served, char* head, struct Buffer* bodies) {
    SSL* ssl = SSL_new(served->context);
    struct Request request = {{0}, {0}, {NULL, 0}};
    if (!ssl || !SSL_set_fd(ssl, served->client) || SSL_accept(ssl) != 1 ||
        !readRequest(ssl, &request, head, bodies)) {
        ERR_clear_error();
    } else if (strcmp(request.method, "GET") == 0 && strcmp(request.path, "/stats") == 0) {
        answerStats(ssl);
    } else if (strcmp(request.method, "POST") == 0 &&
               (strcmp(request.path, "/small") == 0 || strcmp(request.path, "/large") == 0)) {
        answerPost(ssl, served, &request);
    } else {
        answer(ssl, 404, "text/plain", "", 0);
    }
    if (ssl) {
        SSL_shutdown(ssl); // sends close_notify, waits for nothing
        SSL_free(ssl);
    }
    close(served->client);
}

// One connection of a delaying server, in a thread of its own.
static void* serveAlone(void* argument) {
    struct Served* served = argument;
    char* head = malloc(kMaxHead + 1);
    struct Buffer bodies = {NULL, 0};
    if (head)
        serve(served, head, &bodies);
    else
        close(served->client);
    free(head);
    free(bodies.data);
    free(served);
    return NULL;
}

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        fprintf(stderr, "usage: bench_server CERT KEY SMALL LARGE FORMS TICKETS [DELAY_MS]\n");
        return 2;
    }
    const long delayMs = argc == 8 ? atol(argv[7]) : 0;
    pthread_mutex_init(&stats.lock, NULL);
    signal(SIGPIPE, SIG_IGN);
    const struct Buffer small = readFile(argv[3]);
    const struct Buffer large = readFile(argv[4]);
    // Room for the form of a text as long as the large reply, every byte of
    // it percent-encoded.
    if (!reserveBodies(&sharedBodies, 3 * large.size + 4096))
        die("out of memory");
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || !SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) ||
        SSL_CTX_use_certificate_chain_file(context, argv[1]) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, argv[2], SSL_FILETYPE_PEM) != 1 ||
        !SSL_CTX_set_num_tickets(context, (size_t)atoi(argv[6])))
        die("cannot set up TLS");

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = 0};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(listener, 256) != 0 ||
        getsockname(listener, (struct sockaddr*)&address, &length) != 0)
        die("cannot listen on 127.0.0.1");
    printf("PORT %d\n", ntohs(address.sin_port));
    fflush(stdout);

    stats.cpuStart = cpuSeconds();
    static char head[kMaxHead + 1];
    for (;;) {
        const int client = accept(listener, NULL, NULL);
        if (client < 0)
            continue;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const struct Served served = {context, client, &small, &large, argv[5], delayMs};
        if (delayMs <= 0) {
            serve(&served, head, &sharedBodies);
            continue;
        }
        struct Served* alone = malloc(sizeof served);
        pthread_t thread;
        if (!alone) {
            close(client);
            continue;
        }
        *alone = served;
        if (pthread_create(&thread, NULL, serveAlone, alone) != 0) {
            free(alone);
            close(client);
            continue;
        }
        pthread_detach(thread);
    }
}
