<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-2.0-or-later -->
<TS version="2.1" language="de">
<context>
    <name>ContentsView</name>
    <message>
        <source>Back to %1 tab</source>
        <translation>Zurück zum Tab %1</translation>
    </message>
</context>
</TS>
