#!/usr/bin/env bash
# preembarque check-document: verdicts for texts given as arguments and for lines read from
# standard input (a Windows line end is no part of the text), exit status 0 either way.
set -u
tool=$1
fail() { echo "$1"; exit 1; }

got=$("$tool" check-document --cpf "123.456.789-09" "123.456.789/09" "") || fail "arguments: exit $?"
want=$(printf '123.456.789-09\tvalid\n123.456.789/09\tinvalid\n\tvalid')
[ "$got" = "$want" ] || fail "arguments: got [$got]"

got=$(printf '11.222.333/0001-81\r\n11.222.333/0001-82\n11222333000181' | "$tool" check-document --cnpj) || fail "input: exit $?"
want=$(printf '11.222.333/0001-81\tvalid\n11.222.333/0001-82\tinvalid\n11222333000181\tvalid')
[ "$got" = "$want" ] || fail "input: got [$got]"

"$tool" check-document 11144477735 > /dev/null 2>&1 && fail "a missing --cpf/--cnpj was accepted"
echo "check-document passed"
