#!/usr/bin/python3
# A MODBUS slave for the cli's and the window's end-to-end tests: pymodbus (Debian's
# python3-pymodbus) on 127.0.0.1:PORT, RTU frames over raw TCP as a serial device server passes
# them, or with a second argument `mbap` a Modbus TCP server (MBAP header, no CRC). Unit 42
# (2A) answers; any other unit stays silent. Register numbers are as on the wire (zero_mode).
#   holding 0..9: 11 22 33 0x42F6 0xE979 0xFFFF 0xFFFE 0 0 0   (3-4: 123.456 as float32;
#                                                                 5-6: -2 as s32)
#   input   0..3: 1387 1 2 0
import sys

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.server import StartTcpServer
from pymodbus.transaction import ModbusRtuFramer, ModbusSocketFramer


def main():
    port = int(sys.argv[1])
    unit = ModbusSlaveContext(
        hr=ModbusSequentialDataBlock(0, [11, 22, 33, 0x42F6, 0xE979, 0xFFFF, 0xFFFE, 0, 0, 0]),
        ir=ModbusSequentialDataBlock(0, [1387, 1, 2, 0]),
        zero_mode=True)
    context = ModbusServerContext(slaves={42: unit}, single=False)
    framer = ModbusSocketFramer if sys.argv[2:] == ["mbap"] else ModbusRtuFramer
    StartTcpServer(context=context, framer=framer, address=("127.0.0.1", port),
                   ignore_missing_slaves=True)


if __name__ == "__main__":
    main()
