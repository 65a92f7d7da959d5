/* The floor the benchmarks compare with: a plain libmodbus master polling holding registers,
 * one thread per port, as a hand-written plant poller would. It is a peer of the benchmarks
 * only; the product never links libmodbus.
 *
 * Every port is read in turn at each address of --address; with --interval-ms a round of the
 * addresses starts every interval (a late round starts at once and the ticks it missed are
 * skipped), without it the rounds follow one another back to back.
 *
 * At the end one line per port and one for the process, on stdout:
 *   port=PATH exchanges=N ok=N failed=N cycle_ms=MEDIAN
 *   total exchanges=N ok=N failed=N cpu_us=N cpu_us_per_exchange=F
 * where cpu_us is the process's user and system time over the run.
 *
 * Usage: modbus_ref --port PATH [--port PATH ...] [--baud N] [--address LIST]
 *                   [--register N] [--count N] [--interval-ms N] [--seconds S]
 *                   [--timeout-ms N]
 * LIST is N, A-B or a comma list of those (default 1).
 */
#include <errno.h>
#include <modbus.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

enum { kMaxPorts = 16, kMaxAddresses = 247, kMaxRounds = 1 << 20 };

struct Options {
    const char* ports[kMaxPorts];
    int portCount;
    int baud;
    int addresses[kMaxAddresses];
    int addressCount;
    int reg;
    int count;
    int intervalMs;
    double seconds;
    int timeoutMs;
};

struct Bus {
    const struct Options* options;
    const char* port;
    long exchanges;
    long ok;
    long failed;
    double* rounds; /* milliseconds each round took */
    long roundCount;
    int error;
};

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void SleepUntil(double when) {
    struct timespec t;
    t.tv_sec = (time_t)when;
    t.tv_nsec = (long)((when - (double)t.tv_sec) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) == EINTR) {
    }
}

static void* RunBus(void* arg) {
    struct Bus* bus = arg;
    const struct Options* o = bus->options;
    modbus_t* ctx = modbus_new_rtu(bus->port, o->baud, 'N', 8, 1);
    if (!ctx || modbus_connect(ctx) != 0) {
        fprintf(stderr, "modbus_ref: %s: %s\n", bus->port, modbus_strerror(errno));
        bus->error = 1;
        if (ctx)
            modbus_free(ctx);
        return NULL;
    }
    modbus_set_response_timeout(ctx, (uint32_t)(o->timeoutMs / 1000),
                                (uint32_t)(o->timeoutMs % 1000) * 1000u);
    uint16_t values[125];
    const double start = Now();
    const double end = start + o->seconds;
    double nextRound = start;
    while (Now() < end && bus->roundCount < kMaxRounds) {
        const double roundStart = Now();
        for (int i = 0; i < o->addressCount; ++i) {
            modbus_set_slave(ctx, o->addresses[i]);
            ++bus->exchanges;
            if (modbus_read_registers(ctx, o->reg, o->count, values) == o->count)
                ++bus->ok;
            else
                ++bus->failed;
        }
        bus->rounds[bus->roundCount++] = (Now() - roundStart) * 1e3;
        if (o->intervalMs > 0) {
            nextRound += o->intervalMs / 1e3;
            const double now = Now();
            while (nextRound < now)
                nextRound += o->intervalMs / 1e3;
            SleepUntil(nextRound);
        }
    }
    modbus_close(ctx);
    modbus_free(ctx);
    return NULL;
}

static int CompareDoubles(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

static int ParseAddresses(const char* text, struct Options* o) {
    char copy[1024];
    if (strlen(text) >= sizeof copy)
        return 0;
    strcpy(copy, text);
    o->addressCount = 0;
    for (char* part = strtok(copy, ","); part; part = strtok(NULL, ",")) {
        int from = 0;
        int to = 0;
        if (sscanf(part, "%d-%d", &from, &to) != 2) {
            if (sscanf(part, "%d", &from) != 1)
                return 0;
            to = from;
        }
        if (from < 1 || to > 247 || from > to)
            return 0;
        for (int a = from; a <= to; ++a) {
            if (o->addressCount == kMaxAddresses)
                return 0;
            o->addresses[o->addressCount++] = a;
        }
    }
    return o->addressCount > 0;
}

static int Usage(void) {
    fputs(
        "usage: modbus_ref --port PATH [--port PATH ...] [--baud N] [--address LIST]\n"
        "                  [--register N] [--count N] [--interval-ms N] [--seconds S]\n"
        "                  [--timeout-ms N]\n",
        stderr);
    return 2;
}

int main(int argc, char** argv) {
    struct Options o = {.baud = 115200, .reg = 0, .count = 3, .seconds = 10, .timeoutMs = 500};
    o.addresses[0] = 1;
    o.addressCount = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (!strcmp(arg, "--port") && o.portCount < kMaxPorts)
            o.ports[o.portCount++] = value;
        else if (!strcmp(arg, "--baud"))
            o.baud = atoi(value);
        else if (!strcmp(arg, "--address")) {
            if (!ParseAddresses(value, &o))
                return Usage();
        } else if (!strcmp(arg, "--register"))
            o.reg = atoi(value);
        else if (!strcmp(arg, "--count"))
            o.count = atoi(value);
        else if (!strcmp(arg, "--interval-ms"))
            o.intervalMs = atoi(value);
        else if (!strcmp(arg, "--seconds"))
            o.seconds = atof(value);
        else if (!strcmp(arg, "--timeout-ms"))
            o.timeoutMs = atoi(value);
        else
            return Usage();
    }
    if (o.portCount == 0 || o.count < 1 || o.count > 125 || o.baud <= 0 || o.timeoutMs <= 0)
        return Usage();

    struct Bus buses[kMaxPorts];
    pthread_t threads[kMaxPorts];
    memset(buses, 0, sizeof buses);
    for (int i = 0; i < o.portCount; ++i) {
        buses[i].options = &o;
        buses[i].port = o.ports[i];
        buses[i].rounds = malloc(sizeof(double) * kMaxRounds);
        if (!buses[i].rounds || pthread_create(&threads[i], NULL, RunBus, &buses[i]) != 0) {
            fputs("modbus_ref: cannot start a thread\n", stderr);
            return 1;
        }
    }
    long exchanges = 0;
    long ok = 0;
    long failed = 0;
    int error = 0;
    for (int i = 0; i < o.portCount; ++i) {
        pthread_join(threads[i], NULL);
        struct Bus* bus = &buses[i];
        qsort(bus->rounds, (size_t)bus->roundCount, sizeof(double), CompareDoubles);
        const double median = bus->roundCount ? bus->rounds[bus->roundCount / 2] : 0;
        printf("port=%s exchanges=%ld ok=%ld failed=%ld cycle_ms=%.3f\n", bus->port, bus->exchanges,
               bus->ok, bus->failed, median);
        exchanges += bus->exchanges;
        ok += bus->ok;
        failed += bus->failed;
        error |= bus->error;
        free(bus->rounds);
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const long cpuUs = usage.ru_utime.tv_sec * 1000000L + usage.ru_utime.tv_usec +
                       usage.ru_stime.tv_sec * 1000000L + usage.ru_stime.tv_usec;
    printf("total exchanges=%ld ok=%ld failed=%ld cpu_us=%ld cpu_us_per_exchange=%.1f\n", exchanges,
           ok, failed, cpuUs, exchanges ? (double)cpuUs / (double)exchanges : 0.0);
    return error;
}
