#!/usr/bin/env bash
# A kernel that runs 32-bit programs, for machines whose own does not: Wine's loader is an i386
# Linux program, and a kernel built or booted without its 32-bit layer answers "Exec format error".
# This boots Debian's own kernel under QEMU (software emulation, no KVM needed) with a tiny
# initramfs that mounts this machine's root folder over 9p and runs everything there, so the
# guest sees the same files, programs and paths as the machine itself: the same Wine, the same
# build folder, the same clone. Only /tmp, /run and /dev/shm are the guest's own (Wine's and X's
# sockets cannot live on 9p).
#   win32-guest.sh prepare                          kernel and initramfs, once (keyed by version)
#   win32-guest.sh start STATE_DIR                  boots, returns when the guest takes commands
#   win32-guest.sh run STATE_DIR [--] COMMAND...    runs COMMAND in the guest, in this folder,
#                                                   with this environment; its output and exit code
#   win32-guest.sh stop STATE_DIR                   powers it off (also when it hangs)
# Commands travel as files in STATE_DIR/spool; STATE_DIR must be on this machine's own disk.
set -euo pipefail
root=${PREEMBARQUE_WIN32_ROOT:-/opt/preembarque-win32}
guest=$root/guest
say() { printf '[win32-guest] %s\n' "$*" >&2; }

# Debian's kernel and the modules the guest needs for 9p and the network, from the package
# linux-image-amd64 depends on.
prepare() {
  local image version dir modules
  image=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -n1)
  [ -n "$image" ] || { say "apt knows no linux-image-amd64: run apt-get update"; exit 1; }
  version=${image#linux-image-}
  # Keyed by the kernel's version and this script, which holds the initramfs' recipe.
  dir=$guest/$version-$(sha256sum "$0" | cut -c1-12)
  [ -e "$dir/initrd.cpio.gz" ] && { echo "$dir"; return 0; }
  rm -rf "$dir" && mkdir -p "$dir/deb" "$dir"/initrd/{bin,host,proc,sys,dev}
  say "fetching $image"
  (cd "$dir/deb" && apt-get -q -o APT::Sandbox::User=root download "$image" > /dev/null)
  dpkg-deb -x "$dir"/deb/*.deb "$dir/extract"
  cp "$dir/extract/boot/vmlinuz-$version" "$dir/vmlinuz"
  modules=lib/modules/$version
  mkdir -p "$dir/initrd/$modules"
  for m in kernel/drivers/virtio kernel/net/9p kernel/fs/9p kernel/fs/netfs kernel/fs/fscache \
           kernel/drivers/net/virtio_net.ko kernel/drivers/net/net_failover.ko kernel/net/core/failover.ko; do
    mkdir -p "$dir/initrd/$modules/$(dirname "$m")"
    cp -r "$dir/extract/$modules/$m" "$dir/initrd/$modules/$(dirname "$m")/"
  done
  busybox depmod -b "$dir/initrd" "$version"
  cp "$(command -v busybox)" "$dir/initrd/bin/busybox"
  cat > "$dir/initrd/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc && mount -t sysfs sys /sys && mount -t devtmpfs dev /dev
# What udev would make: bash's process substitution reads /dev/fd.
ln -s /proc/self/fd /dev/fd && ln -s fd/0 /dev/stdin && ln -s fd/1 /dev/stdout && ln -s fd/2 /dev/stderr
for m in virtio_pci 9pnet_virtio 9p virtio_net; do modprobe $m; done
# The kernel hands init the command line's unknown name=value words as its environment.
spool=$preembarque_spool
# mmap: the page cache only for shared writable maps (SQLite's, Wine's), so that files written on
# either side are seen at once on the other.
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=mmap hostroot /host
mount -t proc proc /host/proc && mount -t sysfs sys /host/sys && mount -o bind /dev /host/dev
mkdir -p /host/dev/pts /host/dev/shm && mount -t devpts devpts /host/dev/pts && mount -t tmpfs tmpfs /host/dev/shm
mount -t tmpfs tmpfs /host/tmp && chmod 1777 /host/tmp && mount -t tmpfs tmpfs /host/run
ip link set lo up && ip link set eth0 up && ip addr add 10.0.2.15/24 dev eth0 && ip route add default via 10.0.2.2
exec chroot /host /bin/bash "$(dirname "$spool")/agent.sh" "$spool"
EOF
  chmod +x "$dir/initrd/init"
  (cd "$dir/initrd" && find . | busybox cpio -o -H newc | gzip -1 > ../initrd.cpio.gz)
  rm -rf "$dir/deb" "$dir/extract" "$dir/initrd"
  echo "$dir"
}

# Runs in the guest as its first process: takes each job file, runs it in the background, writes
# its output and exit code beside it.
agent() {
  cat <<'EOF'
#!/bin/bash
spool=$1
cd /
touch "$spool/ready"
while :; do
  for job in "$spool"/job.*.new; do
    [ -e "$job" ] || continue
    taken=${job%.new}
    mv "$job" "$taken" 2> /dev/null || continue
    (
      mapfile -d '' environment < "$taken/env"
      mapfile -d '' arguments < "$taken/argv"
      cd "$(cat "$taken/cwd")" && env -i "${environment[@]}" "${arguments[@]}" > "$taken/out" 2> "$taken/err" < /dev/null
      echo $? > "$taken/rc.new" && mv "$taken/rc.new" "$taken/rc"
    ) &
  done
  sleep 0.05
done
EOF
}

start() {
  local state=$1 dir pid
  dir=$(prepare)
  state=$(mkdir -p "$state" && cd "$state" && pwd)
  stop_guest "$state" 2> /dev/null || true
  rm -rf "$state/spool" && mkdir -p "$state/spool"
  agent > "$state/agent.sh"
  qemu-system-x86_64 -machine q35 -accel tcg,thread=multi -cpu max,-smap,-smep -smp 2 -m 3072 \
    -kernel "$dir/vmlinuz" -initrd "$dir/initrd.cpio.gz" \
    -append "console=ttyS0 panic=-1 quiet preembarque_spool=$state/spool" \
    -virtfs local,path=/,mount_tag=hostroot,security_model=passthrough,id=hostroot \
    -netdev user,id=net0 -device virtio-net-pci,netdev=net0 \
    -display none -monitor none -serial "file:$state/console.log" -no-reboot \
    -pidfile "$state/qemu.pid" -daemonize
  pid=$(cat "$state/qemu.pid")
  for _ in $(seq 1200); do
    [ -e "$state/spool/ready" ] && { say "guest up (pid $pid, console $state/console.log)"; return 0; }
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.25
  done
  say "the guest did not come up; its console:"; tail -n 20 "$state/console.log" >&2
  stop_guest "$state"
  return 1
}

run() {
  local state=$1 job; shift
  [ "${1:-}" = "--" ] && shift
  [ -e "$state/spool/ready" ] || { say "no guest runs in $state"; return 1; }
  job=$(mktemp -d "$state/spool/job.XXXXXX")
  pwd > "$job/cwd"
  env -0 > "$job/env"
  printf '%s\0' "$@" > "$job/argv"
  mv "$job" "$job.new"
  local pid; pid=$(cat "$state/qemu.pid")
  while [ ! -e "$job/rc" ]; do
    kill -0 "$pid" 2> /dev/null || { say "the guest is gone"; return 1; }
    sleep 0.05
  done
  cat "$job/out"; cat "$job/err" >&2
  local rc; rc=$(cat "$job/rc")
  rm -rf "$job"
  return "$rc"
}

stop_guest() {
  local state=$1 pid
  [ -e "$state/qemu.pid" ] || return 0
  pid=$(cat "$state/qemu.pid")
  kill "$pid" 2> /dev/null || true
  for _ in $(seq 40); do kill -0 "$pid" 2> /dev/null || break; sleep 0.25; done
  kill -KILL "$pid" 2> /dev/null || true
  rm -f "$state/qemu.pid" "$state/spool/ready"
}

command=${1:-}
case $command in
  prepare) prepare ;;
  start) start "$2" ;;
  run) state=$2; shift 2; run "$state" "$@" ;;
  stop) stop_guest "$2" ;;
  *) echo "usage: $0 prepare | start STATE_DIR | run STATE_DIR [--] COMMAND... | stop STATE_DIR" >&2; exit 2 ;;
esac
