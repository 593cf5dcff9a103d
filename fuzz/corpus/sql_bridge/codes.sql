SELECT DISTINCT v.codigo_rastreabilidade
  FROM (select DECODE(pr.tipo_classificacao,'CCO',DECODE(l.producao,1,tarvo_pcp.pkg_parametros.FORMATA_COD_RASTREABILIDADE(emp.codigo_empresa, l.codigo_sif ,nvl(l.data_abate,l.data_producao)),tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)),tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)) codigo_rastreabilidade,
               nvl(ov.id_destino_abate, ip.id_destino_abate) id_destino_abate
       from tarvo_ven.item_pedido_lote il,
            tarvo_ven.produto pr,
            tarvo_mat.material ma,
            tarvo_ven.item_pedido ip,
            tarvo_pcp.lote_entrada l,
            tarvo_pcp.item_tabela_pcp it,
            tarvo_ven.ordem_venda ov,
            tarvo_ven.pedido p,
            tarvo_fis.empresa emp
      where p.codigo_empresa = emp.codigo_empresa
        and ip.sequencial_pedido = p.sequencial_pedido
        and il.sequencial_item_pedido = ip.sequencial_item_pedido
        and pr.sequencial_produto = il.sequencial_produto
        and ma.codigo_material = pr.codigo_material
        and il.id_item_pedido_lote = l.id_item_pedido_lote (+)
        and l.id_item_tabela_pcp = it.id_item_tabela_pcp (+)
        and ov.id_ordem_venda(+) = ip.id_ordem_venda
        and p.codigo_empresa = :codigo_empresa
        and p.data_faturamento = :data
        and pr.sequencial_produto = :sequencial_produto
        and p.sequencial_pedido = decode(:sequencial_pedido, 0, p.sequencial_pedido, :sequencial_pedido)
       ) v
 WHERE v.id_destino_abate = decode(:id_destino_abate, 0, v.id_destino_abate, :id_destino_abate)
 ORDER BY v.codigo_rastreabilidade