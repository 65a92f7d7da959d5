// A Modbus TCP server built on libmodbus (Debian's libmodbus-dev) for the end-to-end tests:
// 127.0.0.1:PORT, one client at a time, any unit id. Holding registers 0..9 hold 100..109;
// a read past them is answered with exception 02, as libmodbus answers. Writes are kept.
#include <modbus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: libmodbus_server PORT\n");
        return 2;
    }
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", atoi(argv[1]));
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 10, 0);
    if (!ctx || !map) {
        fprintf(stderr, "libmodbus_server: %s\n", modbus_strerror(errno));
        return 1;
    }
    for (int i = 0; i < 10; ++i)
        map->tab_registers[i] = static_cast<uint16_t>(100 + i);
    int listener = modbus_tcp_listen(ctx, 1);
    if (listener < 0) {
        fprintf(stderr, "libmodbus_server: listen: %s\n", modbus_strerror(errno));
        return 1;
    }
    for (;;) {
        if (modbus_tcp_accept(ctx, &listener) < 0)
            return 1;
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        int n;
        while ((n = modbus_receive(ctx, query)) >= 0) {
            if (n > 0)
                modbus_reply(ctx, query, n, map);
        }
        close(modbus_get_socket(ctx));
    }
}
