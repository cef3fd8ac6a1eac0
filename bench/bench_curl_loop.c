// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for translation requests: the least a client can do for the same
// POSTs. Each request gets a new libcurl handle, hence its own connection and
// its own TLS set-up, verified against the same CA as the program.
//
//   bench_curl_loop URL CA FORMS REPLY COUNT
//
// Posts the forms of FORMS, one a line (a form-encoded body holds no line
// feed), to URL as the program does, one after the other, COUNT requests in
// all, starting again from the first form after the last; checks each reply
// against the bytes of REPLY and prints its figures as one line of JSON.
#include <curl/curl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct Buffer {
    char* data;
    size_t size;
};

static void fail(const char* what) {
    fprintf(stderr, "benchmark failed: %s\n", what);
    exit(1);
}

static struct Buffer readFile(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file)
        fail(path);
    struct Buffer buffer = {NULL, 0};
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        buffer.data = realloc(buffer.data, buffer.size + got);
        if (!buffer.data)
            fail("out of memory");
        memcpy(buffer.data + buffer.size, chunk, got);
        buffer.size += got;
    }
    fclose(file);
    return buffer;
}

static size_t collect(char* data, size_t size, size_t count, void* user) {
    struct Buffer* buffer = user;
    buffer->data = realloc(buffer->data, buffer->size + size * count);
    if (!buffer->data)
        return 0;
    memcpy(buffer->data + buffer->size, data, size * count);
    buffer->size += size * count;
    return size * count;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// The form at `*next` in `forms`, up to its line feed; `*next` moves to the
// one after it, back to the first after the last.
static struct Buffer nextForm(const struct Buffer* forms, const char** next) {
    const char* const end = forms->data + forms->size;
    if (*next >= end)
        *next = forms->data;
    const char* const lineEnd = memchr(*next, '\n', (size_t)(end - *next));
    const struct Buffer form = {(char*)*next, (size_t)((lineEnd ? lineEnd : end) - *next)};
    *next = lineEnd ? lineEnd + 1 : end;
    return form;
}

static int byValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: bench_curl_loop URL CA FORMS REPLY COUNT\n");
        return 2;
    }
    const char* url = argv[1];
    const char* ca = argv[2];
    const struct Buffer forms = readFile(argv[3]);
    const struct Buffer expected = readFile(argv[4]);
    const int count = atoi(argv[5]);
    const int warmUp = 5;
    double* seconds = calloc((size_t)count, sizeof *seconds);
    if (!seconds || count < 1)
        fail("bad count");

    curl_global_init(CURL_GLOBAL_DEFAULT);
    const char* next = forms.data;
    for (int i = -warmUp; i < count; ++i) {
        const struct Buffer form = nextForm(&forms, &next);
        struct Buffer reply = {NULL, 0};
        long status = 0;
        const double start = now();
        CURL* curl = curl_easy_init();
        struct curl_slist* headers = NULL;
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        headers = curl_slist_append(headers, "X-Rapidapi-Key;"); // empty value
        headers = curl_slist_append(headers, "Connection: close");
        curl_easy_setopt(curl, CURLOPT_URL, url);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.data);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)form.size);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, (long)CURL_SSLVERSION_TLSv1_2);
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
        const double elapsed = now() - start;
        if (code != CURLE_OK)
            fail(curl_easy_strerror(code));
        if (status != 200 || reply.size != expected.size ||
            memcmp(reply.data, expected.data, reply.size) != 0)
            fail("a reply was not the server's");
        free(reply.data);
        if (i >= 0)
            seconds[i] = elapsed;
    }
    curl_global_cleanup();

    double total = 0;
    for (int i = 0; i < count; ++i)
        total += seconds[i];
    qsort(seconds, (size_t)count, sizeof *seconds, byValue);
    printf("{\"total_s\": %.6f, \"median_ms\": %.4f, \"count\": %d}\n", total,
           seconds[count / 2] * 1000, count);
    return 0;
}
