<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>FileFault</name>
    <message>
        <source>无法读取</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>大于 %1 MiB，不是%2</source>
        <translation>larger than %1 MiB, not %2</translation>
    </message>
    <message>
        <source>TOML 语法错误</source>
        <translation>TOML syntax error</translation>
    </message>
    <message>
        <source>未知的键“%1”（可用的键：%2）</source>
        <translation>unknown key &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>缺少 %1（%2）</source>
        <translation>%1 missing (%2)</translation>
    </message>
    <message>
        <source>%1 为空（%2）</source>
        <translation>%1 is empty (%2)</translation>
    </message>
    <message>
        <source>port 为空</source>
        <translation>port is empty</translation>
    </message>
    <message>
        <source>%1 是%2，应为%3</source>
        <translation>%1 is %2, not %3</translation>
    </message>
    <message>
        <source>%1 不能是“%2”（可选：%3）</source>
        <translation>%1 &quot;%2&quot; (%3)</translation>
    </message>
    <message>
        <source>%1 不能是 %2（%3）</source>
        <translation>%1 %2 (%3)</translation>
    </message>
    <message>
        <source>%1 不是有限的数</source>
        <translation>%1 is not a finite number</translation>
    </message>
    <message>
        <source>%1 是%2，不是字段的列表：每个字段写作 [[%1]]</source>
        <translation>%1 is %2, not a list of fields: write each as [[%1]]</translation>
    </message>
    <message>
        <source>%1 是%2，不是列表：每一项写作 [[%3]]</source>
        <translation>%1 is %2, not a list: write each as [[%3]]</translation>
    </message>
    <message>
        <source>%1 是%2，不是表：写作 [%1]</source>
        <translation>%1 is %2, not a table: write it as [%1]</translation>
    </message>
    <message>
        <source>%1：%2 项，最多 %3 项</source>
        <translation>%1: %2 entries, at most %3</translation>
    </message>
    <message>
        <source>地址 %1 在这条总线上出现了两次</source>
        <translation>address %1 given twice on this bus</translation>
    </message>
    <message>
        <source>端口“%1”给了两条总线</source>
        <translation>port &quot;%1&quot; given to two buses</translation>
    </message>
    <message>
        <source>下限高于上限</source>
        <translation>low limit above the high one</translation>
    </message>
    <message>
        <source>没有仪表：每台仪表写作 [[bus.meter]]，并给出地址</source>
        <translation>no meters: give each as [[bus.meter]] with its address</translation>
    </message>
    <message>
        <source>没有总线：每条总线写作 [[bus]]，并给出端口和模式</source>
        <translation>no buses: give each as [[bus]] with its port and mode</translation>
    </message>
    <message>
        <source>%1 字节，最多 %2 字节</source>
        <translation>%1 bytes, at most %2</translation>
    </message>
    <message>
        <source>含有控制字符</source>
        <translation>a control character</translation>
    </message>
    <message>
        <source>偏移 %1 加宽度 %2 超出了回复最多 %3 个数据字节</source>
        <translation>offset %1 + width %2 runs past the %3 data bytes a reply can hold</translation>
    </message>
    <message>
        <source>32 位的值占两个寄存器，第二个超出了 0xFFFF</source>
        <translation>a 32-bit value takes two registers, the second past 0xFFFF</translation>
    </message>
    <message>
        <source>寄存器 %1 给了两次（“%2”和“%3”）</source>
        <translation>register %1 given twice (&quot;%2&quot; and &quot;%3&quot;)</translation>
    </message>
    <message>
        <source>字符串</source>
        <translation>a string</translation>
    </message>
    <message>
        <source>整数</source>
        <translation>a whole number</translation>
    </message>
    <message>
        <source>小数</source>
        <translation>a decimal number</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>a number</translation>
    </message>
    <message>
        <source>true 或 false</source>
        <translation>true or false</translation>
    </message>
    <message>
        <source>表</source>
        <translation>a table</translation>
    </message>
    <message>
        <source>数组</source>
        <translation>an array</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>a date</translation>
    </message>
    <message>
        <source>时刻</source>
        <translation>a time</translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation>a date and time</translation>
    </message>
    <message>
        <source>日期或时刻</source>
        <translation>a date or time</translation>
    </message>
    <message>
        <source>空值</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>%1 到 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>命令字节之后的字节数，0 到 %1</source>
        <translation>bytes after the command byte, 0 to %1</translation>
    </message>
    <message>
        <source>仪表说明书里这个字段的名称</source>
        <translation>what the meter&apos;s sheet calls the field</translation>
    </message>
    <message>
        <source>仪表说明书里这个寄存器的名称</source>
        <translation>what the meter&apos;s sheet calls the register</translation>
    </message>
    <message>
        <source>仪表型号的名称</source>
        <translation>the meter model&apos;s name</translation>
    </message>
    <message>
        <source>设备名或网络端口名</source>
        <translation>a device or a network name</translation>
    </message>
    <message>
        <source>VARNO 字段“%1”</source>
        <translation>varno field &quot;%1&quot;</translation>
    </message>
    <message>
        <source>第 %1 个 VARNO 字段</source>
        <translation>varno field %1</translation>
    </message>
    <message>
        <source>寄存器“%1”</source>
        <translation>register &quot;%1&quot;</translation>
    </message>
    <message>
        <source>第 %1 个寄存器</source>
        <translation>register %1</translation>
    </message>
    <message>
        <source>寄存器 %1“%2”</source>
        <translation>register %1 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>[timing] 表</source>
        <translation>timing</translation>
    </message>
    <message>
        <source>第 %1 条总线</source>
        <translation>bus %1</translation>
    </message>
    <message>
        <source>第 %1 条总线（%2）</source>
        <translation>bus %1 (%2)</translation>
    </message>
    <message>
        <source>第 %1 台仪表</source>
        <translation>meter %1</translation>
    </message>
    <message>
        <source>仪表配置文件</source>
        <translation>a profile</translation>
    </message>
    <message>
        <source>设置文件</source>
        <translation>a set-up file</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：Modbus TCP 端口只传送 MODBUS 请求（VARNO 帧需要串口、tcp:// 或 rfc2217:// 端口）</source>
        <translation>%1: a modbus-tcp:// port carries MODBUS requests only (VARNO frames need a serial line, tcp:// or rfc2217://)</translation>
    </message>
</context>
<context>
    <name>dialogkit::DataExchange</name>
    <message>
        <source>请输入一个正整数。</source>
        <translation>Please enter a positive integer.</translation>
    </message>
    <message>
        <source>请输入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>请输入一个 %1 至 %2 之间的整数。</source>
        <translation>Please enter an integer between %1 and %2.</translation>
    </message>
</context>
<context>
    <name>discovery::DiscoveryDialog</name>
    <message>
        <source>设备发现</source>
        <translation>Discover Devices</translation>
    </message>
    <message>
        <source>接口模式</source>
        <translation>Interface mode</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>找出全部设备</source>
        <translation>Find all devices</translation>
    </message>
    <message>
        <source>到</source>
        <translation>To</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>使用此设置</source>
        <translation>Use This Setting</translation>
    </message>
    <message>
        <source>发现期间，主窗口的发送要等到发现结束后才发出；结束或停止后，串口恢复主窗口的设置。</source>
        <translation>While discovery runs, the main window&apos;s sends wait until it ends; when it ends or is stopped, the port gets the main window&apos;s settings back.</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>应答</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>有杂波的设置</source>
        <translation>Settings with noise</translation>
    </message>
    <message>
        <source>应答的设备：</source>
        <translation>Devices that answered:</translation>
    </message>
    <message>
        <source>听到杂波或跳过的设置：</source>
        <translation>Settings with noise, or skipped:</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>请先打开串口。</source>
        <translation>Open the port first.</translation>
    </message>
    <message>
        <source>请至少选择一种接口模式。</source>
        <translation>Choose at least one interface mode.</translation>
    </message>
    <message>
        <source>请至少选择一个波特率。</source>
        <translation>Choose at least one baud rate.</translation>
    </message>
    <message>
        <source>请至少选择一种校验位。</source>
        <translation>Choose at least one parity.</translation>
    </message>
    <message>
        <source>地址范围为空。</source>
        <translation>The address range is empty.</translation>
    </message>
    <message>
        <source>最坏情况：%1 次探测，%2 秒</source>
        <translation>Worst case: %1 probes, %2 s</translation>
    </message>
    <message>
        <source>正在探测 %1 地址 %2 · 最多还需 %3 秒</source>
        <translation>Probing %1 address %2 · at most %3 s left</translation>
    </message>
    <message>
        <source>跳过 %1（%2）</source>
        <translation>Skipped %1 (%2)</translation>
    </message>
    <message>
        <source>%1：%2 次探测听到杂波</source>
        <translation>%1: noise on %2 probes</translation>
    </message>
    <message>
        <source>没有设备应答</source>
        <translation>no device answered</translation>
    </message>
    <message>
        <source>找到 %1 台设备</source>
        <translation>%1 device(s) found</translation>
    </message>
    <message>
        <source>发现结束：%1</source>
        <translation>Discovery ended: %1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>已关闭</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>地址范围</source>
        <translation>Address range</translation>
    </message>
    <message>
        <source>%1 起始地址（十六进制）</source>
        <translation>%1 first address (hexadecimal)</translation>
    </message>
    <message>
        <source>%1 结束地址（十六进制）</source>
        <translation>%1 last address (hexadecimal)</translation>
    </message>
    <message>
        <source>%1 起始地址（十进制）</source>
        <translation>%1 first address (decimal)</translation>
    </message>
    <message>
        <source>%1 结束地址（十进制）</source>
        <translation>%1 last address (decimal)</translation>
    </message>
    <message>
        <source>%1（十六进制）</source>
        <translation>%1 (hexadecimal)</translation>
    </message>
    <message>
        <source>%1（十进制）</source>
        <translation>%1 (decimal)</translation>
    </message>
    <message>
        <source>应答的设备</source>
        <translation>Devices that answered</translation>
    </message>
    <message>
        <source>最坏情况：—</source>
        <translation>Worst case: —</translation>
    </message>
    <message>
        <source>全部加入总览</source>
        <translation>Add All to Overview</translation>
    </message>
</context>
<context>
    <name>discovery::DiscoveryRunner</name>
    <message>
        <source>写入端口失败</source>
        <translation>Writing to the port failed</translation>
    </message>
</context>
<context>
    <name>keeping::DataKeeper</name>
    <message>
        <source>保存数据(&amp;S)…</source>
        <translation>&amp;Save Data…</translation>
    </message>
    <message>
        <source>文件载入(&amp;O)…</source>
        <translation>&amp;Load File…</translation>
    </message>
    <message>
        <source>开始记录(&amp;R)…</source>
        <translation>Start &amp;Capture…</translation>
    </message>
    <message>
        <source>停止记录(&amp;E)</source>
        <translation>Stop Captur&amp;e</translation>
    </message>
    <message>
        <source>显示的文本，UTF-8 (*.txt)</source>
        <translation>Text as shown, UTF-8 (*.txt)</translation>
    </message>
    <message>
        <source>接收的原始字节 (*.bin)</source>
        <translation>Raw received bytes (*.bin)</translation>
    </message>
    <message>
        <source>接收的原始字节，最早的 %1 字节已超出 64 MiB 而丢弃 (*.bin)</source>
        <translation>Raw received bytes, the oldest %1 bytes dropped beyond 64 MiB (*.bin)</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>无法保存到 %1：%2
原有的文件没有改动。</source>
        <translation>Cannot save to %1: %2
The existing file is unchanged.</translation>
    </message>
    <message>
        <source>文件载入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>文件 %1 有 %2 字节，超过载入上限 %3 字节（1 MiB），没有载入。</source>
        <translation>The file %1 has %2 bytes, more than the load limit of %3 bytes (1 MiB); it was not loaded.</translation>
    </message>
    <message>
        <source>文件 %1 不是系统编码的文本。
改按十六进制载入吗？</source>
        <translation>The file %1 is not text in the system encoding.
Load it as hexadecimal instead?</translation>
    </message>
    <message>
        <source>请先打开端口连接！</source>
        <translation>Open the port first!</translation>
    </message>
    <message>
        <source>带时间的十六进制记录，收发双向 (*.log)</source>
        <translation>Timed hexadecimal log, both directions (*.log)</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start Capture</translation>
    </message>
    <message>
        <source>无法记录到 %1：%2</source>
        <translation>Cannot capture to %1: %2</translation>
    </message>
    <message>
        <source>写入记录文件 %1 失败：%2
记录已停止；此前的数据保留在文件中。</source>
        <translation>Writing the capture file %1 failed: %2
The capture has stopped; the data written before stays in the file.</translation>
    </message>
    <message>
        <source>%1 — 记录中：%2，%3 字节</source>
        <translation>%1 — capturing: %2, %3 bytes</translation>
    </message>
    <message>
        <source>无法载入 %1：它不是普通文件（而是文件夹、管道或设备）。只能载入普通文件。</source>
        <translation>Cannot load %1: it is not a regular file (it is a folder, a pipe or a device). Only regular files can be loaded.</translation>
    </message>
    <message>
        <source>文件 %1 超过载入上限 %2 字节（1 MiB），没有载入。</source>
        <translation>The file %1 is larger than the load limit of %2 bytes (1 MiB); it was not loaded.</translation>
    </message>
</context>
<context>
    <name>overview::MainPortTransport</name>
    <message>
        <source>主端口未借出</source>
        <translation>The main port is not lent</translation>
    </message>
</context>
<context>
    <name>overview::MqttLoginRow</name>
    <message>
        <source>空：匿名</source>
        <translation>Empty: anonymous</translation>
    </message>
    <message>
        <source>空：用系统密钥环中保存的密码</source>
        <translation>Empty: the password kept in the system keyring</translation>
    </message>
    <message>
        <source>输入的密码保存在系统密钥环中，不写入任何文件</source>
        <translation>A password typed here is kept in the system keyring, never written to a file</translation>
    </message>
    <message>
        <source>空：系统的 CA 证书</source>
        <translation>Empty: the system&apos;s CA certificates</translation>
    </message>
    <message>
        <source>mqtts:// 用它验证代理的证书</source>
        <translation>mqtts:// verifies the broker&apos;s certificate with it</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forget password</translation>
    </message>
    <message>
        <source>从系统密钥环删除该用户在该代理的密码</source>
        <translation>Removes this user&apos;s password for this broker from the system keyring</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>CA 证书：</source>
        <translation>CA certificate:</translation>
    </message>
    <message>
        <source>代理的 CA 证书</source>
        <translation>The broker&apos;s CA certificate</translation>
    </message>
    <message>
        <source>证书 (*.crt *.pem)</source>
        <translation>Certificates (*.crt *.pem)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>密码以明文经 mqtt:// 传送；mqtts:// 可保密</source>
        <translation>the password goes unencrypted over mqtt://; mqtts:// keeps it secret</translation>
    </message>
    <message>
        <source>密码未能保存到系统密钥环（%1），下次需再次输入</source>
        <translation>the password could not be kept in the system keyring (%1): it will be asked for next time</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>请输入 %1 的密码：系统密钥环中没有保存</source>
        <translation>Enter the password of %1: none is kept in the system keyring</translation>
    </message>
    <message>
        <source>请输入密码：无法读取系统密钥环（%1）</source>
        <translation>Enter the password: the system keyring cannot be read (%1)</translation>
    </message>
    <message>
        <source>请填写用户名</source>
        <translation>Enter a user name</translation>
    </message>
    <message>
        <source>系统密钥环中没有 %1 的密码</source>
        <translation>No password of %1 is kept in the system keyring</translation>
    </message>
    <message>
        <source>无法访问系统密钥环（%1）</source>
        <translation>The system keyring cannot be reached (%1)</translation>
    </message>
    <message>
        <source>已从系统密钥环删除 %1 的密码</source>
        <translation>The password of %1 was removed from the system keyring</translation>
    </message>
    <message>
        <source>系统密钥环尚未答复，请稍候</source>
        <translation>The system keyring has not answered yet: please wait</translation>
    </message>
    <message>
        <source>CA 证书 %1 不是可读的普通文件</source>
        <translation>The CA certificate %1 is not a readable regular file</translation>
    </message>
</context>
<context>
    <name>overview::OverviewBus</name>
    <message>
        <source>写入端口失败</source>
        <translation>Writing to the port failed</translation>
    </message>
</context>
<context>
    <name>overview::OverviewModel</name>
    <message>
        <source>主端口 %1</source>
        <translation>Main port %1</translation>
    </message>
    <message>
        <source>轮询中不能加入仪表，请先停止</source>
        <translation>Meters cannot be added while polling; stop first</translation>
    </message>
    <message>
        <source>没有地址</source>
        <translation>No address</translation>
    </message>
    <message>
        <source>%1 已按 %2 波特加入仪表：一个端口只用一种设置</source>
        <translation>%1 already has meters at %2 baud: one setting per port</translation>
    </message>
    <message>
        <source>%1 上已有地址 %2</source>
        <translation>%1 already has address %2</translation>
    </message>
    <message>
        <source>仪表 %1</source>
        <translation>Meter %1</translation>
    </message>
    <message>
        <source>主端口未打开</source>
        <translation>the main port is not open</translation>
    </message>
    <message>
        <source>%1：未启动（%2）</source>
        <translation>%1: not started (%2)</translation>
    </message>
    <message>
        <source>%1：轮询中，%2 台</source>
        <translation>%1: polling %2 meter(s)</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>主窗口的地址搜索没有找到设备</source>
        <translation>The main window&apos;s address search found no device</translation>
    </message>
    <message>
        <source>没有仪表可保存</source>
        <translation>No meters to save</translation>
    </message>
    <message>
        <source>轮询中不能载入设置，请先停止</source>
        <translation>Cannot load a set-up while polling: stop first</translation>
    </message>
    <message>
        <source>%1 上的仪表已按另一种模式加入：一个端口只用一种模式</source>
        <translation>The meters on %1 were added in another mode: a port speaks one mode</translation>
    </message>
    <message>
        <source>仪表配置文件有误：%1</source>
        <translation>Meter profile file is faulty: %1</translation>
    </message>
    <message>
        <source>无法载入设置：%1</source>
        <translation>Cannot load the set-up: %1</translation>
    </message>
    <message>
        <source>无法保存设置 %1：%2</source>
        <translation>Cannot save the set-up %1: %2</translation>
    </message>
</context>
<context>
    <name>overview::OverviewPlot</name>
    <message>
        <source>读数</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>读数曲线</source>
        <translation>Readings plot</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>读数 (%1)</source>
        <translation>Reading (%1)</translation>
    </message>
</context>
<context>
    <name>overview::OverviewRecorder</name>
    <message>
        <source>请选择记录文件夹</source>
        <translation>Choose a folder for the log</translation>
    </message>
    <message>
        <source>%1 不是一个文件夹</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <source>%1 不可写</source>
        <translation>%1 cannot be written</translation>
    </message>
    <message>
        <source>MQTT 未启动：%1</source>
        <translation>MQTT did not start: %1</translation>
    </message>
    <message>
        <source>记录到 %1</source>
        <translation>Logging to %1</translation>
    </message>
    <message>
        <source>（写入失败：%1，读数暂存待写）</source>
        <translation> (write failed: %1; readings kept until it can write)</translation>
    </message>
    <message>
        <source>，丢弃 %1 行</source>
        <translation>, %1 rows dropped</translation>
    </message>
    <message>
        <source>MQTT %1：已连接</source>
        <translation>MQTT %1: connected</translation>
    </message>
    <message>
        <source>MQTT %1：未连接，重试中</source>
        <translation>MQTT %1: not connected, retrying</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>，已送达 %1，丢弃 %2</source>
        <translation>, %1 delivered, %2 dropped</translation>
    </message>
    <message>
        <source>，连接中断 %1 次</source>
        <translation>, connection lost %1 times</translation>
    </message>
    <message>
        <source>MQTT 地址有误：地址中不可含用户名或密码</source>
        <translation>MQTT address is wrong: no user name or password in the address</translation>
    </message>
    <message>
        <source>MQTT 地址有误：端口应为 1 到 65535</source>
        <translation>MQTT address is wrong: the port must be 1 to 65535</translation>
    </message>
    <message>
        <source>MQTT 地址有误：缺少主机</source>
        <translation>MQTT address is wrong: the host is missing</translation>
    </message>
    <message>
        <source>MQTT 地址有误：主机之后应有主题前缀（不含 + 或 #）</source>
        <translation>MQTT address is wrong: a topic prefix (without + or #) must follow the host</translation>
    </message>
    <message>
        <source>MQTT 地址有误：应为 mqtt://主机[:端口]/前缀 或 mqtts://主机[:端口]/前缀</source>
        <translation>MQTT address is wrong: expected mqtt://host[:port]/prefix or mqtts://host[:port]/prefix</translation>
    </message>
    <message>
        <source>（代理拒绝登录：用户名或密码错误）</source>
        <translation> (the broker refused the login: wrong user name or password)</translation>
    </message>
    <message>
        <source>记录文件 %1 已被删除或移走：已重建文件夹，读数接着写入 %2</source>
        <translation>The log file %1 was removed or moved: the folder was made again and the readings go on in %2</translation>
    </message>
    <message>
        <source>MQTT 库无法创建客户端</source>
        <translation>the MQTT client could not be made</translation>
    </message>
    <message>
        <source>MQTT 库不接受这个用户名</source>
        <translation>the user name was refused by the MQTT library</translation>
    </message>
    <message>
        <source>这个版本的 MQTT 库不支持 TLS，无法使用 mqtts://</source>
        <translation>this build&apos;s MQTT library has no TLS: mqtts:// cannot be used</translation>
    </message>
    <message>
        <source>TLS 设置失败（系统：%1）</source>
        <translation>TLS could not be set up (system: %1)</translation>
    </message>
</context>
<context>
    <name>overview::OverviewWindow</name>
    <message>
        <source>仪表总览</source>
        <translation>Meter overview</translation>
    </message>
    <message>
        <source>主端口</source>
        <translation>Main port</translation>
    </message>
    <message>
        <source>主端口，或另一个本地端口、网络端口（tcp://主机:端口）</source>
        <translation>The main port, or another local or network port (tcp://host:port)</translation>
    </message>
    <message>
        <source>如 01-04, 0A</source>
        <translation>e.g. 01-04, 0A</translation>
    </message>
    <message>
        <source>加入</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>全部移除</source>
        <translation>Remove All</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>端口：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>模式、波特率、校验位：</source>
        <translation>Mode, baud rate, parity:</translation>
    </message>
    <message>
        <source>地址：</source>
        <translation>Addresses:</translation>
    </message>
    <message>
        <source>每台间隔：</source>
        <translation>Interval per meter:</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>读数</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>往返 ms</source>
        <translation>Round trip ms</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>error</translation>
    </message>
    <message>
        <source>最后应答</source>
        <translation>Last answer</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>High</translation>
    </message>
    <message>
        <source>越限</source>
        <translation>Excursions</translation>
    </message>
    <message>
        <source>绘图</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>仪表</source>
        <translation>Meters</translation>
    </message>
    <message>
        <source>请选择或输入端口</source>
        <translation>Choose or type a port</translation>
    </message>
    <message>
        <source>不是该模式的地址或范围：%1</source>
        <translation>Not an address or range of the mode: %1</translation>
    </message>
    <message>
        <source>已加入 %1 台</source>
        <translation>%1 meter(s) added</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>错误数</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>加入搜索结果</source>
        <translation>Add Search Results</translation>
    </message>
    <message>
        <source>主窗口上次扫描设备找到的地址，加在主端口上</source>
        <translation>The addresses the main window&apos;s last device search found, added on the main port</translation>
    </message>
    <message>
        <source>已加入搜索到的设备</source>
        <translation>The devices found by the search were added</translation>
    </message>
    <message>
        <source>保存设置…</source>
        <translation>Save Set-up…</translation>
    </message>
    <message>
        <source>仪表、端口、名称、上下限和间隔写入总线设置文件（vantori-cli monitor --config 读它）</source>
        <translation>Writes the meters, ports, names, limits and interval to a bus set-up file (vantori-cli monitor --config reads it)</translation>
    </message>
    <message>
        <source>载入设置…</source>
        <translation>Load Set-up…</translation>
    </message>
    <message>
        <source>保存总览设置</source>
        <translation>Save Overview Set-up</translation>
    </message>
    <message>
        <source>总线设置 (*.toml)</source>
        <translation>Bus set-ups (*.toml)</translation>
    </message>
    <message>
        <source>设置已保存到 %1</source>
        <translation>Set-up saved to %1</translation>
    </message>
    <message>
        <source>载入总览设置</source>
        <translation>Load Overview Set-up</translation>
    </message>
    <message>
        <source>已载入 %1</source>
        <translation>Loaded %1</translation>
    </message>
    <message>
        <source>读数记录的文件夹</source>
        <translation>Folder for the reading log</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source> MB/文件</source>
        <translation> MB/file</translation>
    </message>
    <message>
        <source>每天一个文件</source>
        <translation>One file a day</translation>
    </message>
    <message>
        <source>每天（UTC）开始新文件，文件达到此大小也开始新文件；0：只按天</source>
        <translation>A new file each day (UTC), and when a file reaches this size; 0: by day only</translation>
    </message>
    <message>
        <source>mqtt://主机:1883/前缀</source>
        <translation>mqtt://host:1883/prefix</translation>
    </message>
    <message>
        <source>每个读数以 JSON 发布到 前缀/端口/地址，仪表状态保留在 前缀/端口/地址/status</source>
        <translation>Each reading is published as JSON to prefix/port/address; the meter&apos;s status is retained on prefix/port/address/status</translation>
    </message>
    <message>
        <source>记录读数：</source>
        <translation>Log readings:</translation>
    </message>
    <message>
        <source>MQTT：</source>
        <translation>MQTT:</translation>
    </message>
    <message>
        <source>已停止记录</source>
        <translation>Logging stopped</translation>
    </message>
    <message>
        <source>开始记录读数</source>
        <translation>Logging readings</translation>
    </message>
    <message>
        <source>已停止发布</source>
        <translation>Publishing stopped</translation>
    </message>
    <message>
        <source>开始发布到 MQTT</source>
        <translation>Publishing to MQTT</translation>
    </message>
    <message>
        <source>停止记录</source>
        <translation>Stop logging</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start logging</translation>
    </message>
    <message>
        <source>停止发布</source>
        <translation>Stop publishing</translation>
    </message>
    <message>
        <source>开始发布</source>
        <translation>Start publishing</translation>
    </message>
    <message>
        <source>移除全部 %1 台仪表及其名称和限值吗？</source>
        <translation>Remove all %1 meters with their names and limits?</translation>
    </message>
    <message>
        <source>MQTT 登录：</source>
        <translation>MQTT login:</translation>
    </message>
    <message>
        <source>开始发布到 MQTT（%1）</source>
        <translation>Publishing to MQTT (%1)</translation>
    </message>
</context>
<context>
    <name>overview::OwnPortTransport</name>
    <message>
        <source>端口已断开：%1</source>
        <translation>Port lost: %1</translation>
    </message>
    <message>
        <source>打开失败：%1</source>
        <translation>Open failed: %1</translation>
    </message>
    <message>
        <source>设置失败：%1</source>
        <translation>Setting failed: %1</translation>
    </message>
</context>
<context>
    <name>profileui::ProfileDialog</name>
    <message>
        <source>仪表配置</source>
        <translation>Meter Profiles</translation>
    </message>
    <message>
        <source>配置(&amp;L)：</source>
        <translation>&amp;Profiles:</translation>
    </message>
    <message>
        <source>导入(&amp;I)…</source>
        <translation>&amp;Import…</translation>
    </message>
    <message>
        <source>导出(&amp;E)…</source>
        <translation>&amp;Export…</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>应用(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>通用配置（VARNO 布局为假设）</source>
        <translation>Generic (VARNO layout assumed)</translation>
    </message>
    <message>
        <source>（无法读取）</source>
        <translation>(cannot be read)</translation>
    </message>
    <message>
        <source>导入仪表配置</source>
        <translation>Import Meter Profile</translation>
    </message>
    <message>
        <source>仪表配置 (*.toml)</source>
        <translation>Meter profiles (*.toml)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>无法导入仪表配置：
%1</source>
        <translation>Cannot import the meter profile:
%1</translation>
    </message>
    <message>
        <source>导出仪表配置</source>
        <translation>Export Meter Profile</translation>
    </message>
    <message>
        <source>无法导出仪表配置：
%1</source>
        <translation>Cannot export the meter profile:
%1</translation>
    </message>
    <message>
        <source>删除仪表配置 %1？</source>
        <translation>Delete the meter profile %1?</translation>
    </message>
    <message>
        <source>无法删除 %1。</source>
        <translation>Cannot delete %1.</translation>
    </message>
    <message>
        <source>仪表配置有误：%1</source>
        <translation>The meter profile is wrong: %1</translation>
    </message>
    <message>
        <source>无法保存仪表配置：
%1</source>
        <translation>Cannot save the meter profile:
%1</translation>
    </message>
    <message>
        <source>新建(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>从通用配置(&amp;G)</source>
        <translation>From the &amp;Generic Profile</translation>
    </message>
    <message>
        <source>从最后的应答(&amp;R)</source>
        <translation>From the Last &amp;Reply</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>重命名(&amp;M)…</source>
        <translation>Rena&amp;me…</translation>
    </message>
    <message>
        <source>仪表配置“%1”有未应用的修改。放弃这些修改吗？</source>
        <translation>The profile “%1” has changes not applied. Discard them?</translation>
    </message>
    <message>
        <source>新配置</source>
        <translation>New profile</translation>
    </message>
    <message>
        <source>最后的应答没有可读的数据（需要有效的寄存器读取、扫描数据或获取信息应答）。</source>
        <translation>The last reply holds no data to read (a valid register read, scan data or get-information reply is needed).</translation>
    </message>
    <message>
        <source>%1 副本</source>
        <translation>%1 copy</translation>
    </message>
    <message>
        <source>重命名仪表配置</source>
        <translation>Rename Meter Profile</translation>
    </message>
    <message>
        <source>新名称：</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>示例：%1</source>
        <translation>Sample: %1</translation>
    </message>
</context>
<context>
    <name>profileui::ProfileEditor</name>
    <message>
        <source>测量值</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>小数点代码</source>
        <translation>Point code</translation>
    </message>
    <message>
        <source>量程代码</source>
        <translation>Range code</translation>
    </message>
    <message>
        <source>采样率代码</source>
        <translation>Rate code</translation>
    </message>
    <message>
        <source>波特率代码</source>
        <translation>Baud code</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>配置名称</source>
        <translation>Profile name</translation>
    </message>
    <message>
        <source>无（按计数显示）</source>
        <translation>None (shown as counted)</translation>
    </message>
    <message>
        <source>小数点规则</source>
        <translation>Point rule</translation>
    </message>
    <message>
        <source>名称(&amp;N)：</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>小数点规则(&amp;P)：</source>
        <translation>&amp;Point rule:</translation>
    </message>
    <message>
        <source>添加字段(&amp;F)</source>
        <translation>Add &amp;Field</translation>
    </message>
    <message>
        <source>删除字段</source>
        <translation>Remove Field</translation>
    </message>
    <message>
        <source>添加寄存器(&amp;G)</source>
        <translation>Add Re&amp;gister</translation>
    </message>
    <message>
        <source>删除寄存器</source>
        <translation>Remove Register</translation>
    </message>
    <message>
        <source>VARNO 字段(&amp;V)：</source>
        <translation>&amp;VARNO fields:</translation>
    </message>
    <message>
        <source>VARNO 字段</source>
        <translation>VARNO fields</translation>
    </message>
    <message>
        <source>寄存器(&amp;R)：</source>
        <translation>&amp;Registers:</translation>
    </message>
    <message>
        <source>寄存器</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>应答</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>获取信息 (F4)</source>
        <translation>Get information (F4)</translation>
    </message>
    <message>
        <source>扫描数据 (FE)</source>
        <translation>Scan data (FE)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>字节序</source>
        <translation>Byte order</translation>
    </message>
    <message>
        <source>低字节在前</source>
        <translation>Least significant first</translation>
    </message>
    <message>
        <source>高字节在前</source>
        <translation>Most significant first</translation>
    </message>
    <message>
        <source>有符号</source>
        <translation>Signed</translation>
    </message>
    <message>
        <source>含义</source>
        <translation>Meaning</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>字序</source>
        <translation>Word order</translation>
    </message>
    <message>
        <source>高字在前</source>
        <translation>High word first</translation>
    </message>
    <message>
        <source>低字在前</source>
        <translation>Low word first</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>测量值单位</source>
        <translation>Measurement unit</translation>
    </message>
    <message>
        <source>如 V、mA、Ω</source>
        <translation>such as V, mA, Ω</translation>
    </message>
    <message>
        <source>单位(&amp;U)：</source>
        <translation>&amp;Unit:</translation>
    </message>
</context>
<context>
    <name>profileui::ProfileStore</name>
    <message>
        <source>%1：没有这个示例</source>
        <translation>%1: no such sample</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation>Cannot make the folder %1</translation>
    </message>
    <message>
        <source>无法复制到 %1：%2</source>
        <translation>Cannot copy to %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>profileui::ProfileWindows</name>
    <message>
        <source>仪表配置 %1 无法读取，现用通用配置。
%2</source>
        <translation>The meter profile %1 cannot be read; the generic profile is in use.
%2</translation>
    </message>
    <message>
        <source>仪表配置(&amp;M)…</source>
        <translation>&amp;Meter Profiles…</translation>
    </message>
</context>
<context>
    <name>reading::ReadingDisplay</name>
    <message>
        <source>最近读数</source>
        <translation>Last reading</translation>
    </message>
    <message>
        <source>最近读数的仪表、判定和时间</source>
        <translation>The last reading&apos;s meter, verdict and time</translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation>just now</translation>
    </message>
    <message>
        <source>%1 秒前</source>
        <translation>%1 s ago</translation>
    </message>
    <message>
        <source>%1 分钟前</source>
        <translation>%1 min ago</translation>
    </message>
    <message>
        <source>%1 小时前</source>
        <translation>%1 h ago</translation>
    </message>
</context>
<context>
    <name>reading::ReadingStrip</name>
    <message>
        <source>读数</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>代码 %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>计数 %1</source>
        <translation>count %1</translation>
    </message>
    <message>
        <source>读数 %1</source>
        <translation>Reading %1</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>地址 %1</source>
        <translation>address %1</translation>
    </message>
    <message>
        <source>VARNO 数据布局为假定</source>
        <translation>VARNO data layout assumed</translation>
    </message>
    <message>
        <source>间隔 %1 ms</source>
        <translation>interval %1 ms</translation>
    </message>
</context>
<context>
    <name>receiveview::CReceiveView</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
</context>
<context>
    <name>replies::ReplyPane</name>
    <message>
        <source>应答超时(&amp;R)</source>
        <translation>&amp;Reply Timeout</translation>
    </message>
    <message>
        <source> · %1 ms</source>
        <translation> · %1 ms</translation>
    </message>
    <message>
        <source>搜索结束：没有设备应答</source>
        <translation>Search ended: no device answered</translation>
    </message>
    <message>
        <source>搜索结束：应答地址 %1</source>
        <translation>Search ended: addresses that answered: %1</translation>
    </message>
    <message>
        <source> · 间隔 %1 ms</source>
        <translation> · interval %1 ms</translation>
    </message>
</context>
<context>
    <name>session::PortLoss</name>
    <message>
        <source>设备已挂断（读取时遇到文件结尾）</source>
        <translation>the device hung up (end of file on reading)</translation>
    </message>
    <message>
        <source>设备读写出错</source>
        <translation>reading from or writing to the device failed</translation>
    </message>
    <message>
        <source>服务器关闭了连接</source>
        <translation>the server closed the connection</translation>
    </message>
    <message>
        <source>网络连接出错</source>
        <translation>the network connection failed</translation>
    </message>
    <message>
        <source>%1（系统：%2）</source>
        <translation>%1 (system: %2)</translation>
    </message>
</context>
<context>
    <name>session::PortSession</name>
    <message>
        <source>端口已断开：%1</source>
        <translation>Port lost: %1</translation>
    </message>
    <message>
        <source>主端口未打开</source>
        <translation>the main port is not open</translation>
    </message>
    <message>
        <source>设备发现正在使用主端口</source>
        <translation>a discovery is using the main port</translation>
    </message>
    <message>
        <source>仪表总览正在使用主端口</source>
        <translation>the meter overview is using the main port</translation>
    </message>
    <message>
        <source>设备发现占用了主端口</source>
        <translation>A discovery took the main port</translation>
    </message>
    <message>
        <source>租用已结束</source>
        <translation>the port was given back</translation>
    </message>
    <message>
        <source>轮询沿用主窗口的线路设置</source>
        <translation>a poll keeps the main window&apos;s line settings</translation>
    </message>
</context>
<context>
    <name>sidewindows::SideWindows</name>
    <message>
        <source>请求数据</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>断开数据</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>获取信息</source>
        <translation>Get info</translation>
    </message>
    <message>
        <source>扫描数据</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>修改地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>设置量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>只显示值</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>采样率设置</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>小数点设置</source>
        <translation>Decimal point</translation>
    </message>
    <message>
        <source>波特率设置</source>
        <translation>Meter baud</translation>
    </message>
    <message>
        <source>通信记录(&amp;T)</source>
        <translation>&amp;Transactions</translation>
    </message>
    <message>
        <source>设备发现(&amp;D)…</source>
        <translation>&amp;Discover Devices…</translation>
    </message>
    <message>
        <source>读保持寄存器 %1</source>
        <translation>Read holding registers %1</translation>
    </message>
    <message>
        <source>读输入寄存器 %1</source>
        <translation>Read input registers %1</translation>
    </message>
    <message>
        <source>写单个寄存器 %1</source>
        <translation>Write single register %1</translation>
    </message>
    <message>
        <source>写多个寄存器 %1</source>
        <translation>Write multiple registers %1</translation>
    </message>
    <message>
        <source>仪表总览(&amp;O)</source>
        <translation>Meter &amp;Overview</translation>
    </message>
</context>
<context>
    <name>transactions::MessageLine</name>
    <message>
        <source>未成功：%1</source>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>transactions::PlotView</name>
    <message>
        <source>时间 s</source>
        <translation>Time s</translation>
    </message>
    <message>
        <source>换算值</source>
        <translation>Scaled value</translation>
    </message>
    <message>
        <source>换算值（计数 ÷ 10^(p−1)）</source>
        <translation>Scaled value (count ÷ 10^(p−1))</translation>
    </message>
    <message>
        <source>换算值（计数 ÷ 10^(5−p)）</source>
        <translation>Scaled value (count ÷ 10^(5−p))</translation>
    </message>
</context>
<context>
    <name>transactions::PollPanel</name>
    <message>
        <source>轮询命令</source>
        <translation>Poll command</translation>
    </message>
    <message>
        <source>轮询间隔</source>
        <translation>Poll interval</translation>
    </message>
    <message>
        <source>开始轮询</source>
        <translation>Start polling</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>清除曲线</source>
        <translation>Clear plot</translation>
    </message>
    <message>
        <source>导出曲线 CSV…</source>
        <translation>Export plot CSV…</translation>
    </message>
    <message>
        <source>轮询状态</source>
        <translation>Poll state</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>最新 %1 · 最小 %2 · 最大 %3 · 平均 %4 · 失败 %5</source>
        <translation>Last %1 · min %2 · max %3 · mean %4 · failed %5</translation>
    </message>
    <message>
        <source>导出曲线</source>
        <translation>Export Plot</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source> · %1 个有效应答不含测量值</source>
        <translation> · %1 valid replies without a measurement</translation>
    </message>
</context>
<context>
    <name>transactions::Poller</name>
    <message>
        <source>只能轮询读取命令</source>
        <translation>Only read commands can be polled</translation>
    </message>
    <message>
        <source>间隔至少 %1 ms</source>
        <translation>The interval must be at least %1 ms</translation>
    </message>
    <message>
        <source>端口未打开</source>
        <translation>The port is not open</translation>
    </message>
    <message>
        <source>地址无效，轮询未开始</source>
        <translation>Invalid address: polling not started</translation>
    </message>
    <message>
        <source>端口已关闭，轮询已停止</source>
        <translation>The port closed: polling stopped</translation>
    </message>
    <message>
        <source>此模式下无法发送该命令，轮询已停止</source>
        <translation>This command cannot be sent in this mode: polling stopped</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>正在轮询</source>
        <translation>Polling</translation>
    </message>
</context>
<context>
    <name>transactions::RegisterGrid</name>
    <message>
        <source>寄存器表格</source>
        <translation>Register grid</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>寄存器</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>原始值</source>
        <translation>Raw</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>有符号 s16</source>
        <translation>Signed s16</translation>
    </message>
    <message>
        <source>无符号 u16</source>
        <translation>Unsigned u16</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>s32 高字在前</source>
        <translation>s32 high word first</translation>
    </message>
    <message>
        <source>s32 低字在前</source>
        <translation>s32 low word first</translation>
    </message>
    <message>
        <source>u32 高字在前</source>
        <translation>u32 high word first</translation>
    </message>
    <message>
        <source>u32 低字在前</source>
        <translation>u32 low word first</translation>
    </message>
    <message>
        <source>float32 高字在前</source>
        <translation>float32 high word first</translation>
    </message>
    <message>
        <source>float32 低字在前</source>
        <translation>float32 low word first</translation>
    </message>
    <message>
        <source>上次读取失败（%1）：显示的是此前读到的值</source>
        <translation>Last read failed (%1): the value shown was read before</translation>
    </message>
</context>
<context>
    <name>transactions::RegisterPanel</name>
    <message>
        <source>功能码</source>
        <translation>Function code</translation>
    </message>
    <message>
        <source>03 读保持寄存器</source>
        <translation>03 read holding registers</translation>
    </message>
    <message>
        <source>04 读输入寄存器</source>
        <translation>04 read input registers</translation>
    </message>
    <message>
        <source>06 写单个寄存器</source>
        <translation>06 write single register</translation>
    </message>
    <message>
        <source>16 写多个寄存器</source>
        <translation>16 write multiple registers</translation>
    </message>
    <message>
        <source>起始寄存器</source>
        <translation>Start register</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>写入值</source>
        <translation>Values to write</translation>
    </message>
    <message>
        <source>以空格或逗号分隔</source>
        <translation>separated by blanks or commas</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>起始 (0–65535)</source>
        <translation>Start (0–65535)</translation>
    </message>
    <message>
        <source>数量 (读 1–125)</source>
        <translation>Count (reads 1–125)</translation>
    </message>
    <message>
        <source>写入值 (0–65535)</source>
        <translation>Values (0–65535)</translation>
    </message>
    <message>
        <source>数制</source>
        <translation>Radix</translation>
    </message>
    <message>
        <source>寄存器请求只在 MODBUS-RTU 模式下发送，请先在主窗口选择该模式。</source>
        <translation>Register requests are sent in MODBUS-RTU mode only: choose that mode in the main window first.</translation>
    </message>
    <message>
        <source>未知的功能码</source>
        <translation>Unknown function code</translation>
    </message>
    <message>
        <source>起始寄存器须为 0–65535 的数</source>
        <translation>The start register must be a number of 0–65535</translation>
    </message>
    <message>
        <source>数量须为 1–%1，且不超过寄存器 65535</source>
        <translation>The count must be 1–%1 and not run past register 65535</translation>
    </message>
    <message>
        <source>第 %1 个写入值不是 0–65535 的数</source>
        <translation>Value %1 is not a number of 0–65535</translation>
    </message>
    <message>
        <source>请输入写入值</source>
        <translation>Enter the values to write</translation>
    </message>
    <message>
        <source>功能 06 只写一个值</source>
        <translation>Function 06 writes one value only</translation>
    </message>
    <message>
        <source>功能 16 最多写 %1 个值，且不超过寄存器 65535</source>
        <translation>Function 16 writes at most %1 values and not past register 65535</translation>
    </message>
    <message>
        <source>端口未打开</source>
        <translation>The port is not open</translation>
    </message>
    <message>
        <source>地址无效，未发送</source>
        <translation>Invalid address: nothing sent</translation>
    </message>
    <message>
        <source>已发送 %1</source>
        <translation>Sent %1</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>轮询</source>
        <translation>Poll</translation>
    </message>
    <message>
        <source>轮询间隔</source>
        <translation>Poll interval</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>端口已关闭，轮询已停止</source>
        <translation>The port closed: polling stopped</translation>
    </message>
    <message>
        <source>仪表地址</source>
        <translation>Meter addresses</translation>
    </message>
    <message>
        <source>空：主窗口地址框的地址</source>
        <translation>Empty: the main window&apos;s address</translation>
    </message>
    <message>
        <source>按起始和数量读取到下面的表格</source>
        <translation>Reads the start and count into the grid below</translation>
    </message>
    <message>
        <source>读回写入值所覆盖的寄存器到下面的表格</source>
        <translation>Reads the registers the write values cover back into the grid below</translation>
    </message>
    <message>
        <source>起始 (0000–FFFF)</source>
        <translation>Start (0000–FFFF)</translation>
    </message>
    <message>
        <source>写入值 (0000–FFFF)</source>
        <translation>Values (0000–FFFF)</translation>
    </message>
    <message>
        <source>起始寄存器须为 0000–FFFF 的十六进制数</source>
        <translation>The start register must be a hexadecimal number 0000–FFFF</translation>
    </message>
    <message>
        <source>第 %1 个写入值不是 0000–FFFF 的十六进制数</source>
        <translation>Value %1 is not a hexadecimal number 0000–FFFF</translation>
    </message>
    <message>
        <source>地址“%1”无效：须为 01–F7 的十六进制地址或范围（如 01-05），未发送</source>
        <translation>Address &quot;%1&quot; is not valid: it must be a hexadecimal address 01–F7 or a range (such as 01-05); nothing sent</translation>
    </message>
    <message>
        <source>已发送 %1/%2：%3</source>
        <translation>Sent %1/%2: %3</translation>
    </message>
    <message>
        <source>寄存器信息</source>
        <translation>Register message</translation>
    </message>
    <message>
        <source>%1 不能以 %2 写入寄存器 %3，未发送</source>
        <translation>%1 cannot be written to register %3 as %2; nothing sent</translation>
    </message>
    <message>
        <source>地址 (01–F7，十六进制)</source>
        <translation>Address (01–F7, hexadecimal)</translation>
    </message>
    <message>
        <source>MODBUS-RTU 请求发往地址框中的每个地址（如 01-05, 0A），依次发送；读取的应答填入下面的寄存器表格，编辑其中的值即写入该行的仪表，写入后读回该寄存器。寄存器按所选数制书写。</source>
        <translation>MODBUS-RTU requests go to each address of the address field (such as 01-05, 0A), one after another; read replies fill the register grid below, a value edited there is written to that row&apos;s meter and read back. Registers are written in the chosen number base.</translation>
    </message>
    <message>
        <source>%1–%2</source>
        <translation>%1–%2</translation>
    </message>
    <message>
        <source>%1 寄存器 %2 已写入并读回</source>
        <translation>%1 register %2 written and read back</translation>
    </message>
    <message>
        <source>%1 寄存器 %2 已读取</source>
        <translation>%1 register %2 read</translation>
    </message>
    <message>
        <source>%1 寄存器 %2 已写入，正在读回</source>
        <translation>%1 register %2 written, reading back</translation>
    </message>
    <message>
        <source>写入 %1 寄存器 %2</source>
        <translation>write %1 register %2</translation>
    </message>
    <message>
        <source>读回 %1 寄存器 %2</source>
        <translation>read back %1 register %2</translation>
    </message>
    <message>
        <source>读取 %1 寄存器 %2</source>
        <translation>read %1 register %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 寄存器 %2 已写入</source>
        <translation>%1 register %2 written</translation>
    </message>
</context>
<context>
    <name>transactions::TransactionModel</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>请求</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>应答</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>往返 ms</source>
        <translation>Round trip ms</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>解码</source>
        <translation>Decoded</translation>
    </message>
    <message>
        <source>间隔 %1</source>
        <translation>interval %1</translation>
    </message>
</context>
<context>
    <name>transactions::TransactionWindow</name>
    <message>
        <source>通信记录</source>
        <translation>Transactions</translation>
    </message>
    <message>
        <source>计数</source>
        <translation>Counters</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>请求 %1 · 有效 %2 · 异常 %3 · 校验错误 %4 · 超时 %5 · 其他错误 %6</source>
        <translation>Requests %1 · valid %2 · exceptions %3 · checksum errors %4 · timeouts %5 · other errors %6</translation>
    </message>
    <message>
        <source> · 最早的 %1 条已移出表格</source>
        <translation> · the oldest %1 have left the table</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>导出通信记录</source>
        <translation>Export Transactions</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>应用到主窗口</source>
        <translation>Apply to main window</translation>
    </message>
    <message>
        <source>把所选行（或最新一行）读回的设置显示到主窗口的单选框和量程列表</source>
        <translation>Show the settings read back by the selected row (or the newest one) in the main window&apos;s radios and range list</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>轮询与曲线</source>
        <translation>Polling and plot</translation>
    </message>
    <message>
        <source>寄存器</source>
        <translation>Registers</translation>
    </message>
    <message>
        <source>所选行没有读回可应用的设置（需要有效的获取信息或寄存器读取应答）</source>
        <translation>The selected row read back no setting to apply (a valid get-information or register read reply is needed)</translation>
    </message>
    <message>
        <source>记录中没有读回可应用的设置（需要有效的获取信息或寄存器读取应答）</source>
        <translation>No row of the log read back a setting to apply (a valid get-information or register read reply is needed)</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>有效</source>
        <translation>Valid</translation>
    </message>
    <message>
        <source>异常</source>
        <translation>Exceptions</translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation>Checksum errors</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Timeouts</translation>
    </message>
    <message>
        <source>其他错误</source>
        <translation>Other errors</translation>
    </message>
    <message>
        <source>多余数据</source>
        <translation>Unsolicited</translation>
    </message>
    <message>
        <source>通信记录表</source>
        <translation>Transaction log</translation>
    </message>
    <message>
        <source>导出通信记录：全部 %1 行</source>
        <translation>Export the transaction log: all %1 rows</translation>
    </message>
    <message>
        <source>导出通信记录：显示的 %1 行（%2）</source>
        <translation>Export the transaction log: the %1 rows shown (%2)</translation>
    </message>
</context>
<context>
    <name>vantori::NetLine</name>
    <message>
        <source>服务器在 %2 秒内没有确认 %1</source>
        <translation>the server did not acknowledge %1 within %2 s</translation>
    </message>
    <message>
        <source>%1 的服务器拒绝 COM 端口控制选项</source>
        <translation>the server at %1 refuses the COM port control option</translation>
    </message>
    <message>
        <source>服务器撤回了 COM 端口控制选项</source>
        <translation>the server withdrew the COM port control option</translation>
    </message>
    <message>
        <source>%2 的连接已失去帧边界（%1）</source>
        <translation>%1 from %2: the connection has lost its framing</translation>
    </message>
    <message>
        <source>未知主机 %1</source>
        <translation>unknown host %1</translation>
    </message>
    <message>
        <source>%1 拒绝连接</source>
        <translation>connection refused by %1</translation>
    </message>
    <message>
        <source>%1 的服务器关闭了连接</source>
        <translation>the server at %1 closed the connection</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 在 %2 秒内没有回应 Telnet 协商</source>
        <translation>no answer to the Telnet negotiation from %1 within %2 s</translation>
    </message>
    <message>
        <source>连接 %2 超时（%1 秒）</source>
        <translation>timed out after %1 s connecting to %2</translation>
    </message>
    <message>
        <source>Modbus TCP 端口只接受完整的 MODBUS-RTU 帧（CRC 正确）</source>
        <translation>a Modbus TCP port takes only whole MODBUS-RTU frames (CRC good)</translation>
    </message>
    <message>
        <source>连接已失去帧边界（%1）</source>
        <translation>%1: the connection has lost its framing</translation>
    </message>
</context>
<context>
    <name>vantori_app::CVantoriDlg</name>
    <message>
        <source>Modbus TCP 端口只传送 MODBUS 请求：VARNO 帧需要串口、tcp:// 或 rfc2217:// 端口。
未发送任何字节。</source>
        <translation>A Modbus TCP port carries MODBUS requests only: VARNO frames need a serial port, tcp:// or rfc2217://.
Nothing was sent.</translation>
    </message>
    <message>
        <source>Modbus TCP 端口只发送完整的 MODBUS-RTU 帧（CRC 正确），以 MBAP 报文发出；其他字节无从发送。
未发送任何字节。</source>
        <translation>A Modbus TCP port sends only whole MODBUS-RTU frames (CRC good), each as its MBAP message; other bytes have nothing to become there.
Nothing was sent.</translation>
    </message>
    <message>
        <source>VARNO翊澄仪表命令调试助手</source>
        <translation>VARNO Meter Command Assistant</translation>
    </message>
    <message>
        <source>连接设备</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>断开设备</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>获取信息</source>
        <translation>Get info</translation>
    </message>
    <message>
        <source>获取设备类别、量程、编号地址等信息</source>
        <translation>Get the device&apos;s type, range, number and address</translation>
    </message>
    <message>
        <source>扫描数据</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>单次扫描测量结果</source>
        <translation>Scan the measurement once</translation>
    </message>
    <message>
        <source>修改地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>修改RS485/MODBUS通信地址</source>
        <translation>Change the RS485/MODBUS address</translation>
    </message>
    <message>
        <source>设置量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>设置电阻表或者分流器专配表量程</source>
        <translation>Set the range of a resistance or shunt meter</translation>
    </message>
    <message>
        <source>只显示值</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>设置只显示表显示值</source>
        <translation>Set the value the meter only displays</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>调整测量采样率</source>
        <translation>Adjust the sampling rate</translation>
    </message>
    <message>
        <source>调整小数点显示位置</source>
        <translation>Adjust the decimal point</translation>
    </message>
    <message>
        <source>重置通信波特率，重启后生效</source>
        <translation>Reset the baud rate; takes effect after a restart</translation>
    </message>
    <message>
        <source>发送自定义命令</source>
        <translation>Send the custom command</translation>
    </message>
    <message>
        <source>清空计数</source>
        <translation>Clear counts</translation>
    </message>
    <message>
        <source>只显示的值</source>
        <translation>Display-only value</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>新的设备地址</source>
        <translation>New device address</translation>
    </message>
    <message>
        <source>接收数据显示区</source>
        <translation>Received data</translation>
    </message>
    <message>
        <source>发送数据编辑区</source>
        <translation>Data to send</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>连接/断开端口</source>
        <translation>Open or close the port</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>Send the data</translation>
    </message>
    <message>
        <source>自定义命令编辑区</source>
        <translation>Custom command</translation>
    </message>
    <message>
        <source>端口设置</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>端口号</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>接收区设置</source>
        <translation>Receive</translation>
    </message>
    <message>
        <source>接收换行显示</source>
        <translation>Line breaks</translation>
    </message>
    <message>
        <source>十六进制显示</source>
        <translation>Show hex</translation>
    </message>
    <message>
        <source>暂停接收显示</source>
        <translation>Pause view</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>清除显示</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>发送区设置</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>按十六进制发送</source>
        <translation>Send hex</translation>
    </message>
    <message>
        <source>数据流循环发送</source>
        <translation>Repeat send</translation>
    </message>
    <message>
        <source>发送间隔(ms)</source>
        <translation>Every ms</translation>
    </message>
    <message>
        <source>文件载入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>清空发送</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>接收显示区</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>通信接口模式</source>
        <translation>Interface mode</translation>
    </message>
    <message>
        <source>采样率设置</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>小数点设置</source>
        <translation>Decimal point</translation>
    </message>
    <message>
        <source>波特率设置</source>
        <translation>Meter baud</translation>
    </message>
    <message>
        <source>控制命令</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>VN-485 / MODBUS-RTU 地址：</source>
        <translation>VN-485 / MODBUS-RTU address:</translation>
    </message>
    <message>
        <source>03_04 次</source>
        <translation>03_04/s</translation>
    </message>
    <message>
        <source>06_10 次</source>
        <translation>06_10/s</translation>
    </message>
    <message>
        <source>12_20 次</source>
        <translation>12_20/s</translation>
    </message>
    <message>
        <source>00_33 次</source>
        <translation>00_33/s</translation>
    </message>
    <message>
        <source>00_50 次</source>
        <translation>00_50/s</translation>
    </message>
    <message>
        <source>第 1 位</source>
        <translation>Digit 1</translation>
    </message>
    <message>
        <source>第 2 位</source>
        <translation>Digit 2</translation>
    </message>
    <message>
        <source>第 3 位</source>
        <translation>Digit 3</translation>
    </message>
    <message>
        <source>第 4 位</source>
        <translation>Digit 4</translation>
    </message>
    <message>
        <source>第 5 位</source>
        <translation>Digit 5</translation>
    </message>
    <message>
        <source>自定义命令(十六进制)</source>
        <translation>Custom command (hex)</translation>
    </message>
    <message>
        <source>无法打开端口 %1：%2</source>
        <translation>Cannot open port %1: %2</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>请先打开端口连接！</source>
        <translation>Open the port first!</translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>写入端口 %1 失败：%2</source>
        <translation>Writing to port %1 failed: %2</translation>
    </message>
    <message>
        <source>确认修改默认波特率？</source>
        <translation>Change the meter&apos;s baud rate?</translation>
    </message>
    <message>
        <source>地址设置</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>请先输入新的RS485/MODBUS设备地址！</source>
        <translation>Enter the new RS485/MODBUS device address first!</translation>
    </message>
    <message>
        <source>设置RS485设备地址范围(1~100)错误！</source>
        <translation>The new RS485 device address must be 1~100!</translation>
    </message>
    <message>
        <source>设置MODBUS设备地址(01~F7)输入错误！</source>
        <translation>The new MODBUS device address must be 01~F7!</translation>
    </message>
    <message>
        <source>确认修改通信地址？</source>
        <translation>Change the device address?</translation>
    </message>
    <message>
        <source>自定义命令的长度字节为 %1，但只给出了 %2 个字节，命令未发送。</source>
        <translation>The custom command&apos;s length byte is %1 but only %2 bytes were given; nothing was sent.</translation>
    </message>
    <message>
        <source>扫描设备</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>扫描未知地址的设备</source>
        <translation>Search for a device of unknown address</translation>
    </message>
    <message>
        <source>停止扫描</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>请求数据</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>发送此命令后数据将连续返回</source>
        <translation>After this command the meter sends data continuously</translation>
    </message>
    <message>
        <source>断开数据</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>VN-RS485 设备地址：十进制，1~100</source>
        <translation>VN-RS485 device address: decimal, 1~100</translation>
    </message>
    <message>
        <source>MODBUS-RTU 设备地址：十六进制，01~F7</source>
        <translation>MODBUS-RTU device address: hexadecimal, 01~F7</translation>
    </message>
    <message>
        <source>TTL-RS232 模式不用设备地址</source>
        <translation>TTL-RS232 mode uses no device address</translation>
    </message>
    <message>
        <source>请先输入RS485/MODBUS设备地址！</source>
        <translation>Enter the RS485/MODBUS device address first!</translation>
    </message>
    <message>
        <source>RS485设备地址范围(1~100)错误！</source>
        <translation>RS485 device address out of range (1~100)!</translation>
    </message>
    <message>
        <source>MODBUS设备地址(01~F7)输入错误！</source>
        <translation>Invalid MODBUS device address (01~F7)!</translation>
    </message>
    <message>
        <source>串口已关闭</source>
        <translation>Port closed</translation>
    </message>
    <message>
        <source>设备发现期间有 %1 帧发送被丢弃（只保留前 %2 帧）</source>
        <translation>%1 frames sent during discovery were dropped (only the first %2 were kept)</translation>
    </message>
    <message>
        <source>自定义命令有 %1 个字节，MODBUS-RTU 请求不含 CRC 最多 %2 个字节，命令未发送。</source>
        <translation>The custom command has %1 bytes; a MODBUS-RTU request without its CRC has at most %2 bytes. The command was not sent.</translation>
    </message>
    <message>
        <source>正在连接…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>十六进制发送：从第 %1 个字符起忽略了 %2 个字符</source>
        <translation>Hex send: %2 characters ignored from character %1 on</translation>
    </message>
    <message>
        <source>采样率 %1</source>
        <translation>sample rate %1</translation>
    </message>
    <message>
        <source>小数点 %1</source>
        <translation>decimal point %1</translation>
    </message>
    <message>
        <source>波特率 %1</source>
        <translation>baud rate %1</translation>
    </message>
    <message>
        <source>量程 %1</source>
        <translation>range %1</translation>
    </message>
    <message>
        <source>没有可应用的设置</source>
        <translation>No setting to apply</translation>
    </message>
    <message>
        <source>已应用到主窗口：%1</source>
        <translation>Applied to the main window: %1</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>没有使用该设备的权限。请把用户加入 dialout 组（sudo usermod -aG dialout $USER），然后注销并重新登录。</source>
        <translation>You have no permission to use this device. Add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again.</translation>
    </message>
    <message>
        <source>网络端口 %1 的连接已断开。
原因：%2</source>
        <translation>The connection of the network port %1 was lost.
Reason: %2</translation>
    </message>
    <message>
        <source>端口 %1 已断开：设备已移除或不再响应。
原因：%2</source>
        <translation>The port %1 was disconnected: the device was removed or stopped responding.
Reason: %2</translation>
    </message>
    <message>
        <source>探测 %1/%2</source>
        <translation>Probing %1/%2</translation>
    </message>
    <message>
        <source>记录接收数据到 %1</source>
        <translation>capturing received data to %1</translation>
    </message>
    <message>
        <source>轮询“%1”</source>
        <translation>polling “%1”</translation>
    </message>
    <message>
        <source>轮询寄存器表</source>
        <translation>polling the register grid</translation>
    </message>
    <message>
        <source>正在进行：
%1

退出将停止以上工作。确定退出吗？</source>
        <translation>Still running:
%1

Exiting stops it. Exit anyway?</translation>
    </message>
    <message>
        <source>窗口已关闭，轮询已停止</source>
        <translation>The window closed; polling stopped</translation>
    </message>
    <message>
        <source>第 %1 个字符是换行</source>
        <translation>character %1 is a line break</translation>
    </message>
    <message>
        <source>第 %1 个字符起的“%2”不是十六进制</source>
        <translation>“%2” at character %1 is not hexadecimal</translation>
    </message>
    <message>
        <source>自定义命令为空，未发送</source>
        <translation>The custom command is empty; nothing was sent</translation>
    </message>
    <message>
        <source>自定义命令：%1，未发送</source>
        <translation>Custom command: %1; nothing was sent</translation>
    </message>
    <message>
        <source>长度字节为 %1，多余的 %2 个字节未发送</source>
        <translation>the length byte is %1, so %2 extra bytes were not sent</translation>
    </message>
    <message>
        <source>%1，从这里起的 %2 个字符未读</source>
        <translation>%1, so the %2 characters from there on were not read</translation>
    </message>
    <message>
        <source>自定义命令：%1</source>
        <translation>Custom command: %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>仪表总览轮询期间有 %1 帧发送被丢弃（只保留前 %2 帧）</source>
        <translation>%1 frames sent while the meter overview polled were dropped (only the first %2 were kept)</translation>
    </message>
    <message>
        <source>仪表总览的轮询</source>
        <translation>polling in the meter overview</translation>
    </message>
    <message>
        <source>地址 %1 无应答：MODBUS-RTU 地址框是十六进制，%1 即十进制 %2；若仪表地址是十进制 %3，请输入 %4</source>
        <translation>No reply at address %1: the MODBUS-RTU address box is hexadecimal, %1 is decimal %2; for a meter at decimal address %3, type %4</translation>
    </message>
    <message>
        <source>设备发现正在使用主端口：已保留 %1 帧，此后的 %2 帧发送已丢弃</source>
        <translation>Discovery is using the main port: %1 frame(s) held, %2 later send(s) dropped</translation>
    </message>
    <message>
        <source>仪表总览正在使用主端口：已保留 %1 帧，此后的 %2 帧发送已丢弃</source>
        <translation>The meter overview is using the main port: %1 frame(s) held, %2 later send(s) dropped</translation>
    </message>
    <message>
        <source>设备发现正在使用主端口：此发送已保留（共 %1 帧），发现结束后发出</source>
        <translation>Discovery is using the main port: this send is held (%1 frame(s) in all) and goes out when discovery ends</translation>
    </message>
    <message>
        <source>仪表总览正在使用主端口：此发送已保留（共 %1 帧），总览停止后发出</source>
        <translation>The meter overview is using the main port: this send is held (%1 frame(s) in all) and goes out after the overview stops</translation>
    </message>
    <message>
        <source>设备发现已结束：保留的 %1 帧已发出</source>
        <translation>Discovery ended: the %1 held frame(s) were sent</translation>
    </message>
    <message>
        <source>仪表总览已停止：保留的 %1 帧已发出</source>
        <translation>The meter overview stopped: the %1 held frame(s) were sent</translation>
    </message>
    <message>
        <source>，%1 帧已丢弃</source>
        <translation>, %1 frame(s) dropped</translation>
    </message>
</context>
<context>
    <name>vantori_app::GuideWindow</name>
    <message>
        <source>找不到用户手册。查找过：
%1</source>
        <translation>The user guide was not found. Looked for:
%1</translation>
    </message>
    <message>
        <source>用户手册</source>
        <translation>User guide</translation>
    </message>
</context>
<context>
    <name>vantori_app::PortList</name>
    <message>
        <source>描述：%1</source>
        <translation>Description: %1</translation>
    </message>
    <message>
        <source>制造商：%1</source>
        <translation>Manufacturer: %1</translation>
    </message>
    <message>
        <source>序列号：%1</source>
        <translation>Serial number: %1</translation>
    </message>
</context>
<context>
    <name>vantori_app::WindowMenus</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>语言(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>发送(&amp;S)</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>获取信息(&amp;I)</source>
        <translation>Get &amp;Information</translation>
    </message>
    <message>
        <source>时间戳(&amp;M)</source>
        <translation>Ti&amp;mestamps</translation>
    </message>
    <message>
        <source>显示发送数据(&amp;D)</source>
        <translation>Show Sent &amp;Data</translation>
    </message>
    <message>
        <source>文本发送的行尾(&amp;E)</source>
        <translation>Line &amp;End for Text Sends</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>关于 %1(&amp;A)</source>
        <translation>&amp;About %1</translation>
    </message>
    <message>
        <source>%1 %2
串口数字面板表的终端与命令面板。
%3
Qt %4</source>
        <translation>%1 %2
Terminal and command panel for digital panel meters on a serial line.
%3
Qt %4</translation>
    </message>
    <message>
        <source>本程序是自由软件，按 GNU 通用公共许可证第 3 版或（由您选择）任何更新版本（GPL-3.0-or-later）发布，不提供任何担保；许可证全文随程序提供。本程序基于 Qt 6：Qt Charts 按 GPL v3 许可使用，其余 Qt 模块按 GNU LGPL v3。</source>
        <translation>This program is free software under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later), with no warranty; the licence text comes with the program. Built on Qt 6: Qt Charts is used under the GPL v3, the other Qt modules under the GNU LGPL v3.</translation>
    </message>
    <message>
        <source>关于 %1</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>用户手册(&amp;G)</source>
        <translation>User &amp;Guide</translation>
    </message>
</context>
</TS>
