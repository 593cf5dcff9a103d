SELECT /*PRG#8466*/ v.*, dt.descricao titulo_relatorio, user usuario
  FROM (select tipo_relatorio.tipo,
               tipo_relatorio.descricao_tipo,
               emp.razao_social estabelecimento,
               emp.cidade||'-'||emp.uf localizacao,
               'SIF ' || emp.sif sif,
               pr.sequencial_produto,
               pr.descricao descricao_produto,
               pr.especie_volume,
               NVL(L.data_impressa, nvl(it.data_etiqueta,il.data_producao)) data_producao,
               DECODE(pr.tipo_classificacao,'CCO',DECODE(l.producao,1,tarvo_pcp.pkg_parametros.FORMATA_COD_RASTREABILIDADE(emp.codigo_empresa, l.codigo_sif ,nvl(l.data_abate,l.data_producao)),tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)),tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)) codigo_rastreabilidade,
               nvl(ov.id_destino_abate, ip.id_destino_abate) id_destino_abate,
               count(1) quantidade_caixa,
               sum(count(1)) over(partition by tipo_relatorio.tipo, pr.descricao) quantidade_caixa_total,
               SUM(il.peso) peso,
               SUM(SUM(il.peso)) over(partition by tipo_relatorio.tipo, pr.descricao) peso_total
       from tarvo_ven.item_pedido_lote il,
            tarvo_ven.produto pr,
            tarvo_mat.material ma,
            tarvo_ven.item_pedido ip,
            tarvo_pcp.lote_entrada l,
            tarvo_pcp.item_tabela_pcp it,
            tarvo_ven.ordem_venda ov,
            tarvo_ven.pedido p,
            tarvo_fis.empresa emp,
            (select 1 tipo, 'Escala de Abate' descricao_tipo from dual union all
             select 2 tipo, 'Relatório de Abate' descricao_tipo from dual union all
             select 3 tipo, 'Sintese de Abate' descricao_tipo from dual union all
             select 4 tipo, 'Mapeamento de Camaras' descricao_tipo from dual union all
             select 5 tipo, 'Verificação de pH PSO/PHS' descricao_tipo from dual union all
             select 6 tipo, 'Previsao da Desossa' descricao_tipo from dual union all
             select 7 tipo, 'Mapeamento de Desossa' descricao_tipo from dual union all
             select 8 tipo, 'Mapemamento de Expedicao' descricao_tipo from dual union all
             select 9 tipo, 'Sintese de Desossa (Producao)' descricao_tipo from dual union all
             select 10 tipo, 'Conferencia de Expedicao' descricao_tipo from dual) tipo_relatorio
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
        and p.sequencial_pedido = decode(:sequencial_pedido, 0, p.sequencial_pedido, :sequencial_pedido)
      group by tipo_relatorio.tipo, tipo_relatorio.descricao_tipo, emp.razao_social, emp.cidade, emp.uf,
               emp.sif, emp.codigo_empresa, pr.sequencial_produto, pr.descricao, pr.especie_volume,
               NVL(L.data_impressa, nvl(it.data_etiqueta,il.data_producao)), it.rastreabilidade,
               nvl(ov.id_destino_abate, ip.id_destino_abate), pr.tipo_classificacao, it.codigo_empresa,
               l.producao, l.codigo_sif, nvl(l.data_abate,l.data_producao)) v,
       tarvo_pec.destino_abate dt
 WHERE dt.id_destino_abate = v.id_destino_abate
   and v.id_destino_abate = decode(:id_destino_abate, 0, v.id_destino_abate, :id_destino_abate)
 ORDER BY v.descricao_produto, v.tipo, v.codigo_rastreabilidade, v.data_producao